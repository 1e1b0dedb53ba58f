// The preview of a CSV file before its rows go into the entry grid: the
// first rows as they will land, the number of plays, the names the lists
// gain and a line per problem. OK appends, ｷｬﾝｾﾙ leaves everything as it was.
#pragma once

#include <QDialog>

#include "core/records.h"
#include "storage/csv_import.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QTableView;

namespace entry {
class PreviewModel;
}

class CsvPreview : public QDialog {
    Q_OBJECT
public:
    CsvPreview(const storage::CsvImport& imported, const std::string& path, const CalcMonth& calendar,
               QWidget* parent = nullptr);
    ~CsvPreview() override;

    void OK_Click();
    void Cancel_Click();
    // "同じ成績も読み込む": the plays that are there already go in too.
    bool WithSame() const;

private:
    void ShowCounts();

    const storage::CsvImport& imported_;
    std::string path_;
    QLabel* summary_ = nullptr;
    QLabel* same_ = nullptr;
    QCheckBox* withSame_ = nullptr;
    entry::PreviewModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
};
