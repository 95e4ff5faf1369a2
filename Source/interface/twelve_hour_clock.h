#pragma once

// The hour of the day as the player reads it: midnight and noon both show as
// 12, followed by "am" or "pm".
inline int TwelveHour(int hourOfDay)
{
    const int hour = hourOfDay % 12;
    return hour == 0 ? 12 : hour;
}

inline const char* Meridiem(int hourOfDay)
{
    return hourOfDay < 12 ? "am" : "pm";
}
