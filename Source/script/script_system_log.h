#pragma once

#include <string>

// One record of a script system's log: what happened, of which kind, and when.
class ScriptSystemLog
{
public:
    enum
    {
        TypeMessage,
        TypeError,
        TypeWarning,
        TypeDebug,
        TypeTrace,
        NumTypes
    };

    // The name of a type 0 to NumTypes - 1; any other number is a broken invariant.
    static std::string GetLogTypeName(int type);

    int m_type = TypeMessage;
    // Seconds of GetHighResTime when the record was made.
    double m_time = 0.0;
    std::string m_text;
};
