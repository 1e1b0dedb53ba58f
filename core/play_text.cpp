/*
 * Builds a play's grid texts from its fields, with store and machine names found through
 * NameIndex. NameIndex maps each int16 Id to a slot in a 65,536-entry table, filled once from the
 * list, so each Name lookup is a single index. TextsOf fills its number texts through NumberText,
 * the same function grids call one field at a time.
 */
#include "core/play_text.h"

#include "core/text.h"

NameIndex::NameIndex(const SMData& list) : position_(65536, 0) {
    names_.reserve(list.Records().size());
    for (const MasterRecord& r : list.Records()) {
        // Id 0 is never stored, so it always reads as unknown.
        if (r.DId == 0) continue;
        // Adding 32768 maps Ids -32768..32767 to slots 0..65535. A slot already filled keeps the
        // first record's name, and later records with that Id are skipped.
        int32_t& slot = position_[size_t(int32_t(r.DId) + 32768)];
        if (slot != 0) continue;
        names_.push_back(r.DName);
        // Stored 1-based so that 0 can mean no entry.
        slot = int32_t(names_.size());
    }
}

const std::string& NameIndex::Name(int16_t id) const {
    const int32_t p = position_[size_t(int32_t(id) + 32768)];
    // The returned reference points into this index and stays valid while the index lives.
    return p == 0 ? unknown_ : names_[size_t(p - 1)];
}

PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const NameIndex& stores, const NameIndex& machines) {
    return TextsOf(r, calendar, stores.Name(r.DSId), machines.Name(r.DMId));
}

void NumberText(const PlayRecord& r, const CalcMonth& calendar, PlayNumber which, std::string& out) {
    switch (which) {
        case PlayNumber::Year:
            out = FormatNumber(r.DYear, kYearPattern);
            return;
        case PlayNumber::Month:
            out = FormatNumber(r.DMonth, kTwoDigitsOrEmpty);
            return;
        case PlayNumber::Day:
            out = FormatNumber(r.DDay, kTwoDigitsOrEmpty);
            return;
        case PlayNumber::Youbi:
            out = CalcMonth::YoubiText(calendar.WeekdayIndex(r.DYear, r.DMonth, r.DDay));
            return;
        case PlayNumber::Toushi:
            out = FormatNumber(r.DToushi, kAtLeastOneDigit);
            return;
        case PlayNumber::Kaishuu:
            out = FormatNumber(r.DKaishuu, kAtLeastOneDigit);
            return;
        case PlayNumber::Balance:
            out = FormatNumber(r.Balance(), kBalancePattern);
            return;
    }
}

PlayTexts TextsOf(const PlayRecord& r, const CalcMonth& calendar, const std::string& storeName,
                  const std::string& machineName) {
    PlayTexts t;
    NumberText(r, calendar, PlayNumber::Year, t.year);
    NumberText(r, calendar, PlayNumber::Month, t.month);
    NumberText(r, calendar, PlayNumber::Day, t.day);
    NumberText(r, calendar, PlayNumber::Youbi, t.youbi);
    NumberText(r, calendar, PlayNumber::Toushi, t.toushi);
    NumberText(r, calendar, PlayNumber::Kaishuu, t.kaishuu);
    NumberText(r, calendar, PlayNumber::Balance, t.balance);
    t.storeName = storeName;
    t.machineName = machineName;
    t.comment = r.DComment;
    return t;
}
