#pragma once
// A box that toggles on each completed tap: the background picture (its pressed variant while
// held), with the cross picture drawn over it while selected.
#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace qe::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED = 0, UNSELECTED = 1 };
    using ccCheckBoxCallback = std::function<void(Ref*, EventType)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled);
    // The short form: background and cross only.
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;
    std::string getDescription() const override { return "CheckBox"; }

    void loadTextures(const std::string& background, const std::string& backgroundSelected, const std::string& cross,
                      const std::string& backgroundDisabled, const std::string& crossDisabled);
    void loadTextureBackGround(const std::string& file);
    void loadTextureBackGroundSelected(const std::string& file) { bgSelected_.load(file); }
    void loadTextureFrontCross(const std::string& file) { cross_.load(file); }
    void loadTextureBackGroundDisabled(const std::string& file) { bgDisabled_.load(file); }
    void loadTextureFrontCrossDisabled(const std::string& file) { crossDisabled_.load(file); }

    // Changing the state from code does not call the listener.
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(const ccCheckBoxCallback& callback) { listener_ = callback; }

    void draw(Renderer& renderer, const VisitState& self) override;

protected:
    // Toggles before the touch listener sees ENDED, so it reads the new state.
    void releaseUpEvent() override;

private:
    Picture bg_, bgSelected_, cross_, bgDisabled_, crossDisabled_;
    bool selected_ = false;
    ccCheckBoxCallback listener_;
};

}  // namespace qe::ui
