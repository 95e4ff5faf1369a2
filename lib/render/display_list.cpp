#include "render/display_list.h"

#include <GL/glew.h>

#include "debug/debug_utils.h"
#include "text/string_utils.h"

void DisplayList::Destroy()
{
    RenderCacheItem::Destroy();
    if (m_listId >= 0)
        glDeleteLists(static_cast<GLuint>(m_listId), 1);
    // Forgotten, so that a second Destroy cannot delete a list that GL has
    // since handed to someone else.
    m_listId = -1;
}

std::string DisplayList::GetTypeName()
{
    return "DisplayList";
}

std::string DisplayList::GetDetails()
{
    if (m_numPolygons == 0)
        return " ";
    return ToString("%d Polygons", m_numPolygons);
}

void DisplayList::StartRecord()
{
    // A list started and never finished is released too.
    if (m_valid || m_listId >= 0)
        Destroy();
    m_numPolygons = 0;
    GLuint list = glGenLists(1);
    if (list == 0)
    {
        AppDebugOut("DisplayList ERROR : GL gave no display list\n");
        return;
    }
    m_listId = static_cast<int>(list);
    glNewList(list, GL_COMPILE);
}

void DisplayList::StopRecord()
{
    if (m_listId < 0)
        return;
    glEndList();
    m_valid = true;
}

void DisplayList::Play()
{
    if (!m_valid)
    {
        AppDebugOut("ERROR: Tried to Play a DisplayList that wasn't yet ready\n");
        return;
    }
    glCallList(static_cast<GLuint>(m_listId));
}
