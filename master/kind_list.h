// The working list of the kinds editor, without widgets: the sorted lines,
// adding, replacing and deleting kinds, the usual four for an empty list,
// and handing the result back to the list of kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "ui/services.h"

namespace master {

// A price typed in yen, "4", "4.00", "3.57" or "２０", as hundredths of a yen:
// at most two decimals, 0 to 99,999.99 yen; nothing for anything else.
std::optional<int32_t> PriceFromText(std::string_view text);
// "4.00" for 400.
std::string PriceText(int32_t hundredths);
// "玉" or "枚".
const char* UnitText(KindUnit unit);
// The line shown for a kind: "001,4円パチンコ　4.00円/玉　交換4.00円".
std::string KindLineText(const KindRecord& k);

class KindList {
public:
    explicit KindList(ui::Dialogs& dialogs);

    void Load(const KindData& kinds);
    // Replaces the list of kinds with the working list and marks the data modified.
    void Store(KindData& kinds, States& settings) const;

    int Count() const { return int(entries_.size()); }
    const KindRecord& Entry(int index) const { return entries_.at(size_t(index)); }
    std::vector<std::string> Lines() const;

    // What the boxes show when line `index` is chosen (the Id empty when the
    // Id box cannot hold it).
    void Fields(int index, std::string& idText, std::string& name, std::string& lendText, KindUnit& unit,
                std::string& exchangeText) const;

    // 追加: adds the kind typed into the boxes or, after the player agreed,
    // replaces the kind with the same Id; a name another kind has is asked
    // about first. An empty 交換単価 is the 貸し単価
    // (等価). Returns the index of the new line, or -1 when nothing was added
    // (a price that cannot be read is named in a message).
    int Add(std::string_view idText, const std::string& name, std::string_view lendText, KindUnit unit,
            std::string_view exchangeText);
    // 削除: asks, then removes line `index`.
    bool Delete(int index);
    // The usual four, offered only to an empty list; false when the list has kinds.
    bool AddUsual();
    // The Id the Id box offers for the next kind, as the other editors do.
    std::optional<int16_t> NextFreeId() const;

private:
    int Insert(KindRecord k);

    ui::Dialogs& dialogs_;
    std::vector<KindRecord> entries_;  // sorted by Id, then name
};

}  // namespace master
