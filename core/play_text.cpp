#include "core/play_text.h"

#include "core/text.h"

NameIndex::NameIndex(const SMData& list) : position_(65536, 0) {
    names_.reserve(list.Records().size());
    for (const MasterRecord& r : list.Records()) {
        if (r.DId == 0) continue;
        int32_t& slot = position_[size_t(int32_t(r.DId) + 32768)];
        if (slot != 0) continue;
        names_.push_back(r.DName);
        slot = int32_t(names_.size());
    }
}

const std::string& NameIndex::Name(int16_t id) const {
    const int32_t p = position_[size_t(int32_t(id) + 32768)];
    return p == 0 ? unknown_ : names_[size_t(p - 1)];
}

PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores, const NameIndex& machines) {
    return TextsOf(r, calendar, stores.Name(r.DSId), machines.Name(r.DMId));
}

PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const std::string& storeName,
                  const std::string& machineName) {
    PlayTexts t;
    t.year = FormatNumber(r.DYear, kYearPattern);
    t.month = FormatNumber(r.DMonth, kTwoDigitsOrEmpty);
    t.day = FormatNumber(r.DDay, kTwoDigitsOrEmpty);
    t.youbi = CalcMonth::YoubiText(calendar.WeekdayIndex(r.DYear, r.DMonth, r.DDay));
    t.toushi = std::to_string(r.DToushi);
    t.kaishuu = std::to_string(r.DKaishuu);
    t.balance = FormatNumber(r.Balance(), kBalancePattern);
    t.storeName = storeName;
    t.machineName = machineName;
    t.comment = r.DComment;
    return t;
}
