#pragma once

// The skin of the dialog toolkit: how windows and their parts are drawn. The
// game installs its own on the dialog manager.
class DialogRenderer
{
public:
    DialogRenderer() = default;
    virtual ~DialogRenderer() = default;
    DialogRenderer(const DialogRenderer&) = delete;
    DialogRenderer& operator=(const DialogRenderer&) = delete;
};
