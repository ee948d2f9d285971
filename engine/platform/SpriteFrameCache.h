#pragma once
// Sprite frames by name. Atlas description files are our own JSON:
//   { "texture": "pieces/pieces.png",
//     "frames": { "red_king.png": { "x": 0, "y": 0, "w": 80, "h": 80 }, ... } }
// x/y are texture pixels from the top-left. Optional per frame: "offsetX", "offsetY",
// "sourceW", "sourceH" for trimmed frames. "texture" defaults to the description's name with
// its extension replaced by ".png". A file with a ".plist" name is read the same way.
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/platform/SpriteFrame.h"

namespace qe {

class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();

    // False (logged) when the file is missing or malformed; frames read before the fault stay.
    bool addSpriteFramesWithFile(const std::string& descriptionFile);
    bool addSpriteFramesWithFile(const std::string& descriptionFile, const std::string& textureFile);
    // Parses a description already in memory (fuzzing and tests).
    bool addSpriteFramesWithData(const std::string& json, const std::string& textureFile,
                                 const std::string& sourceName);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Registers a whole picture as a frame under its own file name.
    SpriteFrame* addSpriteFrameFromFile(const std::string& file);
    // Looks the name up; when no frame has it but a picture file with that name exists, the
    // picture is registered as a frame. Null (logged) when neither exists.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    bool isSpriteFramesWithFileLoaded(const std::string& file) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& file);
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> byFile_;
};

}  // namespace qe
