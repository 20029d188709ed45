/*
 * Brings a run up, drives its frame loop and takes it down again in a fixed order. Run checks the
 * options, opens the data folder, store, window and renderer, then builds the engine and the
 * services hooked to it inside an inner block, lets the game set itself up and starts looping. A
 * turn of the loop feeds events to the input, steps the engine, draws the overlay, swaps and
 * records what the frame cost. Lifetimes follow declaration order, so moving a local can change
 * what is still alive during teardown. The report is filled while the engine lives and written
 * once it has gone.
 */
#include "platform/app/application.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/app/audio_runner.h"
#include "platform/app/debug_overlay.h"
#include "platform/app/frame_stats.h"
#include "platform/app/memory_sampler.h"
#include "platform/app/window.h"
#include "platform/input/input.h"
#include "platform/input/sdl_input.h"
#include "platform/math/random.h"
#include "platform/memory/heap_counter.h"
#include "platform/physics/physics_world.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_capture.h"
#include "platform/store/data_directory.h"
#include "platform/store/save_store.h"
#include "platform/tween/tween.h"
#include "platform/ui/ui_system.h"

namespace engine {

namespace {

using WallClock = std::chrono::steady_clock;

double SecondsBetween(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// CPU time of the calling thread in milliseconds: what a frame costs, whatever else the machine
// runs (the GL driver's own threads are not counted).
double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

// A developer's aid: with DRIFT_HEAP_TRACE naming a file, the call stack of every heap
// allocation after the first minute is written to it (see heap::TraceAllocationsTo).
class SettledAllocationTrace {
public:
    void AfterFrame(double game_seconds) {
        // The settling time is game time, so a paused stretch does not bring the trace forward.
        if (armed_ || game_seconds < MemorySampler::kSettledAfterSeconds)
            return;
        // Set before anything can fail, so the environment is read and the file opened at most
        // once, whatever the outcome.
        armed_ = true;
        const char* path = std::getenv("DRIFT_HEAP_TRACE");
        if (!path || !*path)
            return;
        // An earlier trace at the same path is truncated, and child processes do not inherit the
        // descriptor.
        fd_ = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd_ < 0)
            Log::Warning("Cannot write the allocation trace {0}", path);
        else
            heap::TraceAllocationsTo(fd_);
    }
    // At the end of play, before the engine comes down.
    void Stop() {
        if (fd_ < 0)
            return;
        // Tracing is turned away from the descriptor before it closes; otherwise an allocation in
        // between would write to a closed number, or to another file that had been given it.
        heap::TraceAllocationsTo(-1);
        ::close(fd_);
        // Back to the "no file" value, so the destructor's second call to Stop does nothing.
        fd_ = -1;
    }
    ~SettledAllocationTrace() { Stop(); }

private:
    bool armed_ = false;
    int fd_ = -1;
};

}  // namespace

// Resolves the running executable through /proc rather than the working directory, so the game can
// be started from anywhere. A link that cannot be read, or a missing folder beside the executable,
// falls through to the path compiled in; that path is returned unchecked.
std::string Application::FindAssetsRoot() {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, error))
            return beside.string();
    }
    return DRIFT_SOURCE_ASSETS;
}

// Asked twice per turn of the loop: after the events, so a quit takes effect before another step,
// and after the step, so the last frame is known before it is swapped. A limit that was not given
// never stops the run, and with both given the first one reached does.
bool Application::ShouldStop(const Engine& engine) const {
    if (engine.QuitRequested())
        return true;
    const Clock& c = engine.clock();
    if (options_.frames && static_cast<std::int64_t>(c.frame_count) >= *options_.frames)
        return true;
    // The small tolerance absorbs rounding in the summed steps: with a limit of 2, a clock at
    // 1.9999999995 already counts as done instead of costing one more frame.
    if (options_.seconds && c.time + 1e-9 >= *options_.seconds)
        return true;
    return false;
}

int Application::Run(const std::function<int(AppContext&)>& setup_game) {
    // Taken before any other work, so the reported wall time includes start-up.
    const auto wall_start = WallClock::now();
    Log::SetConsoleLevel(options_.log_level);
    // Checked before any folder or window is made, so a run whose outputs cannot be produced ends
    // here with 2 and not after the play is over.
    if (const std::string outputs = CheckRunOutputs(options_); !outputs.empty()) {
        Log::Error("{0}", outputs);
        return 2;
    }

    std::string data_dir = options_.data_dir.empty() ? DefaultDataDirectory() : options_.data_dir;
    // A missing data folder is not fatal. The store then stays unopened, and the later flushes are
    // skipped by their IsOpen checks.
    const bool have_data_dir = EnsureDirectory(data_dir);
    SetDataFolder(data_dir);
    if (!have_data_dir) {
        Log::Error("Cannot use the data folder {0}; progress will not be saved", data_dir);
    } else if (!Log::SetFile(data_dir + "/drift.log")) {
        Log::Warning("Cannot write the log file in {0}", data_dir);
    }
    // Done before the engine exists and before the game's set-up, so global random draws made
    // during set-up already follow the seed.
    SeedGlobalRandom(options_.seed);

    KeyValueStore store;
    if (have_data_dir)
        store.Open(data_dir + "/" + kSaveStoreFileName);
    // The game's progress goes to this store for the whole run; the guard uninstalls it on every
    // way out, before the store closes.
    InstallSaveStore(&store);
    // Locals are destroyed in reverse order, so the guard has to be declared after the store to
    // run before the store's destructor.
    struct Uninstall {
        ~Uninstall() { InstallSaveStore(nullptr); }
    } uninstall_store;

    WindowSettings window_settings;
    window_settings.width = options_.width;
    window_settings.height = options_.height;
    window_settings.headless = options_.headless;
    window_settings.fullscreen = options_.fullscreen;
    // Declared before the renderer and the engine, so it is destroyed after them; their GL objects
    // need its context until then.
    std::unique_ptr<Window> window = Window::Open(window_settings);
    if (!window)
        return 1;

    Renderer renderer;
    if (!renderer.Init(window->IsGles())) {
        Log::Error("The game needs OpenGL ES 3.0 or OpenGL 3.3");
        return 1;
    }
    AssetDatabase assets(FindAssetsRoot());
    // The installed pointer refers to a local, so it has to be cleared before this call returns.
    // The early returns above come before this line and need no such step.
    AssetDatabase::Install(&assets);
    RunReport report;
    FrameStats stats;
    FrameTimings timings;
    MemorySampler memory(options_.seconds ? *options_.seconds : 3600.0);
    SettledAllocationTrace allocation_trace;
    if (options_.headless) {
        // A headless run's length is known: reserve it all, so that no frame grows the lists.
        const double frames = options_.frames
                                  ? static_cast<double>(*options_.frames)
                                  : (options_.seconds ? *options_.seconds : 0) / kHeadlessStep;
        // A 10 second run gives about 600 frames, and the 16 spare cover truncation and a frame or
        // two over. When both limits are given the frame count decides the size. A figure below
        // what FrameStats reserves in its constructor changes nothing, since a vector's reserve
        // does not shrink it.
        stats.Reserve(static_cast<std::size_t>(frames) + 16);
        timings.Reserve(static_cast<std::size_t>(frames) + 16);
    }
    int exit_code = 0;
    {
        // The tween service outlives the engine, so objects coming down at quit can still kill
        // their tweens; it stops being current once the engine has gone.
        std::unique_ptr<TweenManager> tweens;
        // Declared after the tween pointer, which is still empty here, so that the engine is
        // destroyed first. The pointer is filled below, once there is an engine to install into.
        Engine engine;
        Input input(window->PixelWidth(), window->PixelHeight());
        DebugOverlay overlay(*window, options_.debug_overlay);
        std::unique_ptr<PhysicsWorld> physics = PhysicsWorld::Install(engine);
        // Before the game's set-up, so tweened values reach the screen in the frame they change.
        tweens = TweenManager::Install(engine);
        // Comes after the engine so that it is destroyed before it: its destructor removes a hook
        // from the engine.
        AudioRunner audio(engine, options_, FindAssetsRoot() + "/sounds");
        // The context holds references and pointers to locals of this call, so the game must not
        // use them after Run has ended.
        AppContext context{engine,       store,     report, options_,
                           window.get(), &renderer, assets, data_dir};
        // Where the render hooks begin and end this frame, to split update from render time.
        double render_begin = -1;
        // Both marks use -1 for "the hook did not run this frame", a value thread CPU time cannot
        // take.
        double render_end = -1;
        // Render hooks run in the order they are added, so this mark must be registered before the
        // hook that draws the 3D frame.
        engine.AddHook(FramePhase::Render, [&] { render_begin = ThreadCpuMilliseconds(); });
        engine.AddHook(FramePhase::Render, [&] {
            renderer.RenderFrame(engine, window->PixelWidth(), window->PixelHeight());
        });
        // After the 3D frame's hook, so the UI draws over it; its event system reads the pointer
        // before any Update.
        std::unique_ptr<UiSystem> ui = UiSystem::Install(engine);
        // A non-zero result skips the loop but not the rest: the teardown, the final flush and the
        // report still happen.
        if (setup_game)
            exit_code = setup_game(context);
        // Registered after the game's set-up, so Render hooks the game added there fall between
        // the two marks and count as render time.
        engine.AddHook(FramePhase::Render, [&] { render_end = ThreadCpuMilliseconds(); });

        // A phone may kill a paused game without another word, so pausing saves.
        auto set_paused = [&](bool paused) {
            engine.SetPaused(paused);
            audio.SetPaused(paused);
            // Resuming writes nothing. A failed flush is logged and the game carries on.
            if (paused && store.IsOpen() && !store.Flush())
                Log::Error("Saving progress failed on pause");
        };
        // Taken after set-up, so the time spent loading does not become the first frame's delta.
        auto last = WallClock::now();
        bool running = exit_code == 0;
        while (running) {
            input.BeginFrame();
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                // The overlay sees events first. One that it claims reaches neither the game's
                // input nor the switch below.
                if (overlay.ProcessEvent(event))
                    continue;
                InputEvent translated;
                // The size is read again for each event, so a resize applies to the pointer events
                // that follow it. A translated event still goes on to the switch, so F11 can reach
                // the game and toggle fullscreen too.
                if (TranslateSdlEvent(event, window->PixelWidth(), window->PixelHeight(),
                                      translated)) {
                    input.HandleEvent(translated);
                }
                switch (event.type) {
                    case SDL_QUIT:
                        // This is a request; the loop ends at the ShouldStop check after the event
                        // queue has been drained.
                        engine.Quit();
                        break;
                    case SDL_WINDOWEVENT:
                        // Headless runs ignore focus loss, because a paused clock would not move
                        // towards the run's limit.
                        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST &&
                            !options_.headless) {
                            set_paused(true);
                        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                            set_paused(false);
                        }
                        break;
                    case SDL_APP_WILLENTERBACKGROUND:
                        set_paused(true);
                        break;
                    case SDL_APP_DIDENTERFOREGROUND:
                        set_paused(false);
                        break;
                    case SDL_APP_TERMINATING:
                        engine.Quit();
                        break;
                    case SDL_KEYDOWN:
                        if (event.key.keysym.sym == SDLK_F11 ||
                            (event.key.keysym.sym == SDLK_RETURN &&
                             (event.key.keysym.mod & KMOD_ALT))) {
                            window->ToggleFullscreen();
                        }
                        break;
                    default:
                        break;
                }
            }
            if (ShouldStop(engine))
                break;
            // Events are still polled on each turn while paused, which is how the resuming event
            // gets in. The wait is given no event to fill, so SDL leaves what arrives in the queue
            // for the poll above.
            if (engine.paused()) {
                // Nothing advances while paused; wait for the window to come back.
                SDL_WaitEventTimeout(nullptr, 100);
                // Keeps the length of the pause out of the next delta.
                last = WallClock::now();
                continue;
            }
            const auto frame_start = WallClock::now();
            // Headless frames advance by a fixed step however long they really take, so 60 of them
            // make one game second on a slow or a fast machine.
            const float real_delta = options_.headless
                                         ? kHeadlessStep
                                         : static_cast<float>(SecondsBetween(last, frame_start));
            last = frame_start;
            const std::size_t allocations_before = heap::Allocations();
            const double cpu_start = ThreadCpuMilliseconds();

            // Cleared each frame, so that marks left from the previous one cannot pass for this
            // one's.
            render_begin = render_end = -1;
            const double step_start = ThreadCpuMilliseconds();
            // Runs the whole frame, the Render hooks included, so both marks are set inside this
            // call.
            engine.Step(real_delta);
            const double step_end = ThreadCpuMilliseconds();
            overlay.Draw(engine);
            // A frame the game asked to keep is saved before it is shown.
            if (ScreenCapture::Pending())
                ScreenCapture::Complete(window->SaveScreenshot(ScreenCapture::PendingPath()));
            // Decided before the swap because the final screenshot reads the frame just drawn, and
            // the back buffer's contents are undefined after swapping.
            running = !ShouldStop(engine);
            if (!running && !options_.screenshot_path.empty()) {
                if (!window->SaveScreenshot(options_.screenshot_path))
                    exit_code = 1;
            }
            window->SwapBuffers();
            const std::size_t frame_allocations = heap::Allocations() - allocations_before;
            // Wall time, so waiting in the swap for the display counts here. The update and render
            // figures below are CPU time and leave such waits out.
            const double frame_ms = SecondsBetween(frame_start, WallClock::now()) * 1000.0;
            const double frame_cpu_ms = ThreadCpuMilliseconds() - cpu_start;
            // Without a mark from both hooks the whole step counts as update: the second term
            // below becomes zero and the first spans the step.
            if (render_begin < 0 || render_end < 0)
                render_begin = render_end = step_end;
            // Update is the step minus the part between the marks. With the step from 100 to 110
            // and the marks at 104 and 109, it is 4 + 1 = 5 ms. If the frame used 12 ms of CPU,
            // the other 7 go to render: 5 between the marks and 2 for the overlay and the swap.
            const double update_ms = (render_begin - step_start) + (step_end - render_end);
            stats.Record(frame_ms);
            timings.Record(engine.clock().time, update_ms, frame_cpu_ms - update_ms);
            memory.AfterFrame(engine.clock().time, frame_allocations);
            allocation_trace.AfterFrame(engine.clock().time);
            overlay.RecordFrame(static_cast<float>(frame_ms));
        }
        allocation_trace.Stop();
        engine.Quit();
        // A code set earlier, by set-up or by a failed screenshot, wins over the one the engine
        // holds.
        if (exit_code == 0)
            exit_code = engine.ExitCode();
        if (store.IsOpen() && !store.Flush())
            Log::Error("Saving progress failed at exit");

        // Gathered inside the block because the engine, the UI and the audio runner are destroyed
        // where it ends.
        report.Set("frames", static_cast<std::int64_t>(engine.clock().frame_count));
        report.Set("game_seconds", engine.clock().time);
        report.Set("objects_alive", static_cast<std::int64_t>(engine.ObjectCount()));
        report.Set("frame_ms.median", stats.Median());
        report.Set("frame_ms.p99", stats.Percentile(99));
        report.Set("frame_ms.max", stats.Max());
        timings.Report(report);
        memory.Report(report);
        const RenderStats& render_stats = renderer.Stats();
        report.Set("render.draw_calls", render_stats.drawCalls);
        report.Set("render.state_changes", render_stats.stateChanges);
        report.Set("render.visible", render_stats.visibleDrawables);
        report.Set("render.culled", render_stats.culledDrawables);
        report.Set("render.triangles", render_stats.triangles);
        report.Set("render.instanced_drawables", render_stats.instancedDrawables);
        report.Set("render.clears", render_stats.clears);
        report.Set("ui.draw_calls", ui->renderer().Stats().drawCalls);
        report.Set("ui.graphics", ui->renderer().Stats().graphics);
        audio.Report(report);
        report.RunProviders();
    }
    // Runs after the engine and the UI have gone, yet while the window and its context are still
    // there.
    renderer.Shutdown();
    // Written last so that errors and warnings logged during teardown are counted and the wall
    // time covers it. A report that cannot be written makes the run fail.
    if (!options_.report_path.empty()) {
        report.Set("wall_seconds", SecondsBetween(wall_start, WallClock::now()));
        report.Set("log.errors", Log::Count(LogLevel::Error));
        report.Set("log.warnings", Log::Count(LogLevel::Warning));
        report.Set("peak_resident_bytes", PeakResidentBytes());
        if (!report.WriteFile(options_.report_path))
            exit_code = 1;
    }
    AssetDatabase::Install(nullptr);
    SetDataFolder("");
    Log::SetFile("");
    return exit_code;
}

}  // namespace engine
