#pragma once

#include "app.h"
#include "game_folder.h"
#include "source_paths.h"
#include "world/world.h"

// While it lives, the working folder is the repository, read through a file
// system of its own, and the application has a world of the given size made
// from the game's data; both are put back after.
class RepositoryWorld
{
public:
    RepositoryWorld(App& app, int width, int height) : m_app(app)
    {
        m_app.m_world = new World;
        m_app.m_world->Initialise(width, height);
    }
    ~RepositoryWorld()
    {
        delete m_app.m_world;
        m_app.m_world = nullptr;
    }
    RepositoryWorld(const RepositoryWorld&) = delete;
    RepositoryWorld& operator=(const RepositoryWorld&) = delete;

private:
    GameFolder m_folder{HALVORN_SOURCE_ROOT};
    App& m_app;
};
