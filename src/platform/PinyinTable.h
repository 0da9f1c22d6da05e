#pragma once
// The generated reading table of PinyinInitials (PinyinTable.cpp, from scripts/gen-pinyin-table.sh).

inline constexpr int kPinyinFirstLead = 0x81;
inline constexpr int kPinyinLeadCount = 126;  // 0x81 .. 0xFE
inline constexpr int kPinyinFirstTrail = 0x40;
inline constexpr int kPinyinTrailCount = 191;  // 0x40 .. 0xFE

// Row (lead − 0x81), column (trail − 0x40): the lowercase first letter of the code's reading,
// or '.' when it has none.
extern const char kPinyinInitialTable[kPinyinLeadCount * kPinyinTrailCount + 1];
