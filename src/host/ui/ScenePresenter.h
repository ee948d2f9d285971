#pragma once
// Draws the desktop host's toasts and dialogs in the running scene through the engine. Kept
// apart from the host services (library qelvar_host_ui) so the services build and test without
// the scene graph.
#include <string>

#include "host/HostServices.h"

namespace host {

// Names of the nodes shown in the running scene (tests and scripts find them by name).
inline constexpr const char* kToastNodeName = "HostToast";
inline constexpr const char* kDialogNodeName = "HostDialog";
inline constexpr const char* kExitDialogNodeName = "HostExitDialog";
// Their labels, for reading the shown text.
inline constexpr const char* kToastTextName = "HostToastText";
inline constexpr const char* kDialogTitleName = "HostDialogTitle";
inline constexpr const char* kDialogTextName = "HostDialogText";
// Seconds a toast stays before it fades.
inline constexpr float kToastSeconds = 2.0f;

class ScenePresenter : public HostPresenter {
public:
    // Each call draws at the start of the next frame on the interface thread, whatever thread
    // the request came from.
    void showToast(const std::string& text) override;
    void showDialog(const std::string& title, const std::string& text) override;
    // "Exit" ends the application (director end), anything else closes the dialog.
    void showExitGame() override;
    // The window's system clipboard (on the interface thread); nothing in a headless run.
    void setClipboardText(const std::string& text) override;
};

// Connects the host to the running engine: the scene presenter, host events delivered on the
// interface thread through the scheduler, the director's end when the host cannot start, and
// the host's locale as the engine's language source. Called by the application start once the
// director exists.
void connectHostToEngine();

}  // namespace host
