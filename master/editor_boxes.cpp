/*
 * Sets up the Id and name boxes that the list editors share, makes 追加 the button Enter presses,
 * refills the list widget and takes Esc. FitDigits measures the room inside a line edit's frame
 * the way the box lays out its text, then picks a font size at which three of the face's widest
 * digit fit. SetUpIdBox calls FitDigits last, so the box's geometry must already be set.
 * NameBytesValidator refuses any name longer than kMaxNameBytes in CP932 bytes.
 */
#include "master/editor_boxes.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "core/text.h"
#include "master/entry_list.h"
#include "storage/cp932.h"
#include "ui/look.h"
#include "ui/text_fit.h"
#include "ui/widgets.h"

namespace master {
namespace {

// The Id box shows its three digits whole: where the face draws digits wider
// than the box was laid out for, its font steps down.
void FitDigits(QLineEdit* box) {
    // The frame option is filled the way the box fills it for painting, so subElementRect returns
    // the same content rectangle the text is drawn in.
    QStyleOptionFrame option;
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QMargins margins = box->textMargins();
    // QLineEdit keeps two pixels free on each side of its text, and room for
    // the cursor after it (else it scrolls the first digit away).
    const int cursor = box->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, box);
    // For example, a content rectangle 30 pixels wide with no text margins and a 1-pixel cursor
    // leaves 30 - 4 - 1 = 25 pixels for the digits.
    const double room = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box).width() -
                        margins.left() - margins.right() - 4 - cursor;
    // The text argument is ignored: at each size tried, the widest of "000" through "999" is
    // measured, so the face's widest digit decides the size.
    const ui::TextMeasure widest = [](double points, const std::string&) {
        const QFontMetricsF fm(ui::JapaneseFont(points));
        double w = 0;
        for (char d = '0'; d <= '9'; ++d) w = std::max(w, fm.horizontalAdvance(QString(3, QChar(d))));
        return w;
    };
    // The box's current point size is the starting size, and ui::kLegiblePoints is passed as the
    // floor.
    const double points = ui::FitPoints(widest, "000", room, box->font().pointSizeF(), ui::kLegiblePoints);
    box->setFont(ui::JapaneseFont(points));
}

}  // namespace

QValidator::State NameBytesValidator::validate(QString& input, int&) const {
    // Over the limit is Invalid, never Intermediate, so Qt refuses the keystroke or paste outright
    // rather than letting the box hold a name that is too long.
    return storage::Cp932Length(ui::S(input)) > kMaxNameBytes ? Invalid : Acceptable;
}

void SetUpIdBox(QLineEdit* id) {
    // This caps characters, not the value, so range checks still happen when the entry is added.
    id->setMaxLength(3);
    id->setAttribute(Qt::WA_InputMethodEnabled, false);
    id->setInputMethodHints(Qt::ImhPreferNumbers | Qt::ImhLatinOnly);
    id->setAccessibleName(QStringLiteral("ID"));
    id->setToolTip(ui::Q("1～999の番号"));
    // FitDigits reads box->rect(), so this must run after the geometry is set.
    FitDigits(id);
}

void SetUpNameBox(QLineEdit* name, const QString& spokenName) {
    // The validator is parented to the box, so Qt deletes it along with the box.
    name->setValidator(new NameBytesValidator(name));
    name->setAttribute(Qt::WA_InputMethodEnabled, true);
    name->setAccessibleName(spokenName);
    name->setToolTip(ui::Q(kNameLimitText));
}

void MakeAddTheDefault(QPushButton* add, std::initializer_list<QPushButton*> others) {
    // Auto-default buttons become the default while they have focus, so Enter presses whichever of
    // them is focused; otherwise it falls back to 追加.
    add->setAutoDefault(true);
    for (QPushButton* b : others) b->setAutoDefault(true);
    add->setDefault(true);
}

void ReadyForNext(QLineEdit* id, QLineEdit* name, std::optional<int16_t> next) {
    name->clear();
    // With no free Id, the Id box is emptied rather than left showing the Id just used.
    id->setText(next ? ui::Q(FormatNumber(*next, kThreeDigits)) : QString());
    name->setFocus();
}

void ShowLines(QListWidget* list, const std::vector<std::string>& lines, int scrollTo) {
    list->clear();
    for (const std::string& line : lines) list->addItem(ui::Q(line));
    list->clearSelection();
    // A scrollTo of -1 or past the last row scrolls nothing.
    if (scrollTo >= 0 && scrollTo < list->count()) list->scrollToItem(list->item(scrollTo));
}

bool TakeEscape(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return false;
    // Accepting the event marks it as handled; callers pass it on to QDialog only when this
    // returns false.
    event->accept();
    return true;
}

}  // namespace master
