#pragma once
// The reward pages' common frame: each page is a popup layer (layout, touch swallowing, buttons by
// tag) shown alone in its own scene over the start menu's background; the back key and the close
// button leave the scene. Notices and the input box open over the page.
#include <functional>
#include <string>

#include "earn/logic/ServerCall.h"
#include "games/common/CasualPopup.h"

#include "engine/core/Geometry.h"

namespace qe {
class Node;
class Scene;
namespace ui {
class Button;
}
}  // namespace qe

class EarnPage : public CasualPopup {
public:
    // Back key: the notice or input box in front first, else the page's own close.
    virtual void onBackKey();
    // Closes the page and pops its scene, also while a server request runs: the request gets a
    // short grace and what it answers in it is still applied (see earn::ServerCall).
    void leave();

    // A notice over the page: the text in white (the gift's message), or a picture.
    void showTextNotice(const std::string& text);
    void showPictureNotice(const std::string& picture);

    // A scene with tag `sceneTag` over the start menu's background, for a page to be added to.
    static qe::Scene* makeScene(int sceneTag);
    // Pushes a scene with tag `sceneTag` holding `page` (tag earn_scene_tags::kPage); false and
    // nothing pushed when the page could not be made.
    static bool pushInScene(EarnPage* page, int sceneTag);
    // A scale button with `picture` named `name` at `position` in `parent` (z order `z`) whose
    // release runs `open`: how the other screens lead to a page.
    static qe::ui::Button* addOpenButton(qe::Node* parent, const qe::Vec2& position, int z, const std::string& picture,
                                         const char* name, std::function<void()> open);

    // A server request off the interface thread: `call` runs on its own thread; `apply` gets its
    // result code on the interface thread in a later frame, also once the page has been left;
    // `show` runs after it only while the page is still there. While it runs the page says it is
    // waiting. One at a time; false while one runs.
    bool ask(std::function<int()> call, std::function<void(int)> apply, std::function<void()> show);
    bool asking() const { return call_.busy(); }
    void update(float dt) override;
    // The frame loop applies the answers of pages already left (once per process; idempotent).
    static void startSettling();

protected:
    // Shows or hides the widget with this tag.
    void setVisibleTag(int tag, bool visible);

private:
    earn::ServerCall call_;
    std::function<void()> show_;
    void showWaiting(bool waiting);
    void showNotice(const std::string& text, const std::string& picture);
};
