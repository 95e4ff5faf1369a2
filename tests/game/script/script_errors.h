#pragma once

#include <string>
#include <vector>

#include "script/script_system.h"
#include "script/script_system_log.h"

// Runs the script text and gives the texts of the errors it logged.
inline std::vector<std::string> RunForErrors(ScriptSystem& scripts, const std::string& script)
{
    int before = scripts.m_log.Size();
    scripts.ParseCommand(script);
    std::vector<std::string> errors;
    for (int i = before; i < scripts.m_log.Size(); ++i)
    {
        if (scripts.m_log[i]->m_type == ScriptSystemLog::TypeError)
            errors.push_back(scripts.m_log[i]->m_text);
    }
    return errors;
}
