#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/component.h"

// Saves every drawn frame as "{0}/{1:D04} shot.png" (the folder, then the engine's frame count
// with at least four digits) in the folder "videoCapture" of the game's data folder, with game
// time fixed at 30 frames a second, for making videos. At creation it removes the shots of an
// earlier capture: only that folder is emptied, and a link in its place is removed, never
// followed. A frame that cannot be saved logs one error and ends the filming.
class FilmingScript : public engine::Component {
public:
    static constexpr int kFramesPerSecond = 30;
    static constexpr const char* kFolderName = "videoCapture";

    bool _film = false;

    // Writes the path of frame `frame`'s shot into out (no allocation once out has room).
    static void ShotPath(std::string& out, std::string_view folder, std::uint64_t frame);
    // Removes `folder` (or a link or file in its place, never what a link points to) and
    // makes it again, empty. False, with why, when it cannot.
    static bool PrepareFolder(const std::string& folder, std::string& error);

    bool Filming() const { return _film; }
    const std::string& Folder() const { return folder_; }

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FilmingScript>& t);

private:
    void Stop();

    std::string folder_;
    std::string path_;
};
