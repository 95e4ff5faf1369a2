#pragma once

#include "app.h"
#include "game_folder.h"
#include "source_paths.h"
#include "world/world.h"

// While it lives, the working folder is the repository and the application
// has a world of the given size made from the game's data; both are put
// back after.
class RepositoryWorld
{
public:
    RepositoryWorld(App& app, int width, int height) : m_app(app), m_folder(HALVORN_SOURCE_ROOT)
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
    App& m_app;
    GameFolder m_folder;
};
