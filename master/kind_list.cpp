/*
 * Keeps the kinds editor's working copy of KindRecords sorted by Id then name, and converts prices
 * between typed yen and hundredths of a yen. Load copies and stable-sorts the records. Add checks
 * the Id, name and both prices, asks about a shared name and then about replacement, and inserts
 * at the sorted position. Delete asks before erasing, and Store writes the list back and marks the
 * data corrected. Lines and Fields render entries for the list and boxes through PriceText.
 */
#include "master/kind_list.h"

#include <algorithm>
#include <tuple>

#include "core/play_time.h"
#include "core/text.h"
#include "master/entry_list.h"
#include "storage/user_file.h"

namespace master {
namespace {

// std::tie compares the Id first and the name only when Ids are equal; the same order serves for
// sorting and for upper_bound in Insert.
bool ByLine(const KindRecord& a, const KindRecord& b) { return std::tie(a.DId, a.DName) < std::tie(b.DId, b.DName); }

constexpr int32_t kMaxPrice = 9999999;  // 99,999.99 yen

}  // namespace

// Worked values: "4" gives whole "4" and fraction "", padded to "400", so 400. "3.5" becomes
// "350". ".5" becomes "050", so 50. "12345.67" becomes 1234567.
std::optional<int32_t> PriceFromText(std::string_view text) {
    const std::optional<std::string> figures = HalfWidthFigures(text);
    if (!figures) return std::nullopt;
    const std::string& s = *figures;
    const size_t point = s.find('.');
    const std::string whole = s.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : s.substr(point + 1);
    // A lone "." has neither part and is refused.
    if (whole.empty() && fraction.empty()) return std::nullopt;
    // At most five whole digits and two decimals, so v stays within 9999999.
    if (whole.size() > 5 || fraction.size() > 2) return std::nullopt;
    int32_t v = 0;
    // Only the first point was split off, so a second point, a sign or any other character fails
    // this digit check.
    for (char ch : whole + fraction + std::string(2 - fraction.size(), '0')) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    if (v > kMaxPrice) return std::nullopt;
    return v;
}

// Worked values: 357 gives "3.57", 5 gives "0.05" and 400 gives "4.00". For -50, integer division
// yields 0, which has lost the sign, so "-" is added to give "-0.50". -150 already yields "-1",
// giving "-1.50".
std::string PriceText(int32_t hundredths) {
    const int32_t cents = hundredths % 100 < 0 ? -(hundredths % 100) : hundredths % 100;
    const std::string sign = hundredths < 0 && hundredths > -100 ? "-" : "";
    return sign + std::to_string(hundredths / 100) + (cents < 10 ? ".0" : ".") + std::to_string(cents);
}

// Any unit other than Medal is shown as 玉.
const char* UnitText(KindUnit unit) { return unit == KindUnit::Medal ? "枚" : "玉"; }

std::string KindLineText(const KindRecord& k) {
    return LineText(k.DId, k.DName) + "　" + PriceText(k.DLendPrice) + "円/" + UnitText(k.DUnit) + "　交換" +
           PriceText(k.DExchangePrice) + "円";
}

KindList::KindList(ui::Dialogs& dialogs) : dialogs_(dialogs) {}

void KindList::Load(const KindData& kinds) {
    entries_ = kinds.Records();
    // Stable sorting keeps kinds with the same Id and name in the order of the file.
    std::stable_sort(entries_.begin(), entries_.end(), ByLine);
}

void KindList::Store(KindData& kinds, States& settings) const {
    kinds.Replace(entries_);
    // The data is marked corrected on every store, even when nothing changed.
    settings.Corrected = true;
}

std::vector<std::string> KindList::Lines() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const KindRecord& k : entries_) out.push_back(KindLineText(k));
    return out;
}

void KindList::Fields(int index, std::string& idText, std::string& name, std::string& lendText, KindUnit& unit,
                      std::string& exchangeText) const {
    const KindRecord& k = entries_.at(size_t(index));
    // Ids outside 1..999 give an empty Id text, so that 追加 cannot store the kind under a cut-off
    // Id.
    idText = (k.DId >= kMinEditorId && k.DId <= kMaxEditorId) ? FormatNumber(k.DId, kThreeDigits) : std::string();
    name = k.DName;
    lendText = PriceText(k.DLendPrice);
    unit = k.DUnit;
    exchangeText = PriceText(k.DExchangePrice);
}

int KindList::Insert(KindRecord k) {
    // upper_bound places the kind after equal keys, keeping the sort; the returned index lets the
    // editor scroll to the new line.
    const auto at = std::upper_bound(entries_.begin(), entries_.end(), k, ByLine);
    const auto placed = entries_.insert(at, std::move(k));  // begin() only after a reallocation
    return int(placed - entries_.begin());
}

int KindList::Add(std::string_view idText, const std::string& name, std::string_view lendText, KindUnit unit,
                  std::string_view exchangeText) {
    // An empty Id box adds nothing and shows no message.
    if (idText.empty()) return -1;
    const std::optional<int16_t> id = IdFromText(idText);
    // A bad Id or a name with "," is refused silently.
    if (!id || !EntryList::CheckEntry(*id, name)) return -1;
    if (!NameStorable(dialogs_, "種別名", name)) return -1;
    const std::optional<int32_t> lend = PriceFromText(lendText);
    if (!lend) {
        dialogs_.MsgBox("貸し単価は 4 や 4.00 のように、円で小数2桁までで入力して下さい。", ui::Buttons::OK,
                        ui::Icon::Exclamation);
        return -1;
    }
    // Only ASCII spaces count as blank here; a full-width space goes to PriceFromText. For
    // example, "" or "  " makes the exchange price equal to the lend price.
    const bool equal = exchangeText.find_first_not_of(" ") == std::string_view::npos;
    const std::optional<int32_t> exchange = equal ? lend : PriceFromText(exchangeText);
    if (!exchange) {
        dialogs_.MsgBox("交換単価は 3.57 のように、円で小数2桁までで入力して下さい（空欄は等価）。", ui::Buttons::OK,
                        ui::Icon::Exclamation);
        return -1;
    }
    // The name is converted to its stored form before the duplicate check, so the comparison
    // matches what the file will hold.
    std::string stored = storage::KindNameText(name);
    if (!ConfirmSameNameIn(dialogs_, entries_, *id, stored)) return -1;
    // The old kind is erased only after the user agrees, and Insert then finds the new position,
    // so declining leaves the list unchanged.
    const auto same = std::find_if(entries_.begin(), entries_.end(), [&](const KindRecord& k) { return k.DId == *id; });
    if (same != entries_.end()) {
        if (!AskReplace(dialogs_, *id)) return -1;
        entries_.erase(same);
    }
    return Insert(KindRecord{*id, std::move(stored), *lend, unit, *exchange});
}

std::optional<int16_t> KindList::NextFreeId() const { return NextFreeIdIn(entries_); }

bool KindList::Delete(int index) {
    // An out-of-range index, including -1 for no selection, removes nothing and asks nothing.
    if (index < 0 || index >= Count()) return false;
    if (!AskDelete(dialogs_, KindLineText(entries_[size_t(index)]))) return false;
    entries_.erase(entries_.begin() + index);
    return true;
}

bool KindList::AddUsual() {
    if (!entries_.empty()) return false;
    // Only an empty list is filled, by replacing it with the usual kinds.
    entries_ = UsualKinds();
    return true;
}

}  // namespace master
