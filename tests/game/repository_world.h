#pragma once

#include <filesystem>

#include "app.h"
#include "filesys/file_system.h"
#include "source_paths.h"
#include "world/world.h"

// While it lives, the working folder is the repository, read through a file
// system of its own, and the application has a world of the given size made
// from the game's data; both are put back after.
class RepositoryWorld
{
public:
    RepositoryWorld(App& app, int width, int height)
        : m_app(app), m_previousFolder(std::filesystem::current_path()), m_previousFileSystem(g_fileSystem)
    {
        std::filesystem::current_path(HALVORN_SOURCE_ROOT);
        g_fileSystem = &m_fileSystem;
        m_app.m_world = new World;
        m_app.m_world->Initialise(width, height);
    }
    ~RepositoryWorld()
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
        g_fileSystem = m_previousFileSystem;
        std::filesystem::current_path(m_previousFolder);
    }
    RepositoryWorld(const RepositoryWorld&) = delete;
    RepositoryWorld& operator=(const RepositoryWorld&) = delete;

private:
    App& m_app;
    std::filesystem::path m_previousFolder;
    FileSystem* m_previousFileSystem;
    FileSystem m_fileSystem;
};
