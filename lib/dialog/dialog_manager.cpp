#include "dialog/dialog_manager.h"

#include "dialog/dialog_renderer.h"

DialogManager* g_dialogManager = nullptr;

DialogManager::DialogManager() = default;

DialogManager::~DialogManager() = default;

void DialogManager::SetRenderer(DialogRenderer* renderer)
{
    m_renderer.reset(renderer);
}

void DialogManager::Update() {}

void DialogManager::Render() {}
