/*
 * Requests one numbered picture per Update into a folder that is emptied when filming starts.
 * Awake prepares the folder and fixes the capture frame rate; each Update then checks for a failed
 * save before it requests the next picture. Every failure clears _film, after which Update does
 * nothing.
 */
#include "game/prototype/filming_script.h"

#include <filesystem>
#include <system_error>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/render/screen_capture.h"
#include "platform/store/data_directory.h"

namespace fs = std::filesystem;

void FilmingScript::Reflect(engine::TypeBuilder<FilmingScript>& t) {
    t.Name("FilmingScript").Base<engine::Component>();
    t.Field("_film", &FilmingScript::_film);
}

void FilmingScript::ShotPath(std::string& out, std::string_view folder, std::uint64_t frame) {
    // The longest 64-bit number has 20 digits, so it fits. Digits are collected from the last to
    // the first, padded to four and written out in reverse: frame 57 is stored as 7, 5, 0, 0 and
    // becomes "0057 shot.png". Longer numbers keep all their digits.
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + frame % 10);
        frame /= 10;
    } while (frame > 0);
    while (n < 4)
        digits[n++] = '0';
    out.clear();
    out.append(folder);
    out.push_back('/');
    while (n > 0)
        out.push_back(digits[--n]);
    out.append(" shot.png");
}

bool FilmingScript::PrepareFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    const fs::path path(folder);
    // A missing folder is no error here: there is just nothing to remove.
    const fs::file_status status = fs::symlink_status(path, ec);
    // symlink_status also reports a missing folder through ec, and left there it would be taken
    // for a failed removal below.
    ec.clear();
    if (fs::is_symlink(status) || (fs::exists(status) && !fs::is_directory(status))) {
        // Whatever a link points to is not ours: only the link goes.
        fs::remove(path, ec);
    } else if (fs::is_directory(status)) {
        // remove_all removes links inside as links; it never walks into their targets.
        fs::remove_all(path, ec);
    }
    if (ec) {
        error = "cannot remove the old " + folder + ": " + ec.message();
        return false;
    }
    fs::create_directories(path, ec);
    // The second check catches a path that is not a directory although no error was reported,
    // which is why the message adds a reason only if there is one.
    if (ec || !fs::is_directory(path, ec)) {
        error = "cannot create " + folder + (ec ? ": " + ec.message() : std::string());
        return false;
    }
    return true;
}

void FilmingScript::Awake() {
    if (!_film)
        return;
    const std::string& data = engine::DataFolder();
    if (data.empty()) {
        engine::Log::Error("FilmingScript: no data folder to film into; not filming");
        _film = false;
        return;
    }
    folder_ = (fs::path(data) / kFolderName).string();
    std::string error;
    if (!PrepareFolder(folder_, error)) {
        engine::Log::Error("FilmingScript: {0}; not filming", error);
        _film = false;
        return;
    }
    engine::Time::SetCaptureFramerate(kFramesPerSecond);
    // Slash, up to 20 digits and the 9 characters of the ending make 30, so path_ need not grow
    // while filming.
    path_.reserve(folder_.size() + 32);
    engine::ScreenCapture::TakeFailure();  // a failure from before is not this capture's
}

void FilmingScript::Stop() {
    _film = false;
    engine::Time::SetCaptureFramerate(0);
}

void FilmingScript::Update() {
    if (!_film)
        return;
    // This must come before ShotPath, as path_ still holds the last requested picture's name for
    // the message.
    if (engine::ScreenCapture::TakeFailure()) {
        engine::Log::Error("FilmingScript: the frame {0} could not be saved; filming stopped",
                           path_);
        Stop();
        return;
    }
    ShotPath(path_, folder_, engine::Time::FrameCount());
    if (!engine::ScreenCapture::Request(path_)) {
        engine::Log::Error("FilmingScript: the path {0} cannot be captured; filming stopped",
                           path_);
        Stop();
    }
}
