#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "math/vector2.h"
#include "threads/mutex.h"
#include "threads/wait_event.h"
#include "time_lapse_encoder.h"

class OffscreenBuffer;
class World;

// The time-lapse recorder. While it records, the main thread draws the world
// alone every few game minutes, with a camera that follows the built-up part
// of the map or shows a fixed view, reads the frame back and queues it; an
// encoder thread writes the queued frames into a Theora video in the save
// folder's "video" folder. A stop encodes every frame already queued and
// finishes the file; the recording ends once the encoder has.
class TimeLapse
{
public:
    // Above this many queued frames the game is paused until the encoder
    // has caught up.
    static constexpr int kMaxBacklog = 9;
    static constexpr const char* kVideoFolder = "video";

    enum CameraMode
    {
        CameraFollow = 0,
        CameraWholeMap = 1,
        CameraMapHeight = 2,
        CameraMapWidth = 3,
    };

    TimeLapse() = default;
    // Stops a running recording and waits until its file is finished.
    ~TimeLapse();
    TimeLapse(const TimeLapse&) = delete;
    TimeLapse& operator=(const TimeLapse&) = delete;

    // Starts a recording from the time-lapse preferences into a new file.
    // False, logged, when the file or the encoder could not be made; the
    // recorder then stays idle. A previous recording still finishing is
    // waited for first.
    bool SetupTheora();
    // Asks the encoder to finish: the frames already queued are still
    // written, no new ones are captured.
    void PrepareShutdown();
    // PrepareShutdown, then waits until the file is finished and ends the
    // recording; for the end of the program.
    void Finish();
    // After each frame while recording: ends a finished recording, pauses
    // the game while the encoder is behind, and captures a frame when the
    // interval of game time has passed.
    void HandleTimeLapseVideo();
    // From a successful SetupTheora until the encoder has finished the file.
    bool IsRecording() const { return m_recording; }

    // The built-up part of the map in cells, with a margin, inside the map.
    static void GetWorldBounds(World& world, Vector2& min, Vector2& max);
    // Moves the view centre along one axis so that a view of pixels at the
    // zoom stays inside a map of cells, or centres a view longer than it.
    static float KeepInsideMap(float centre, float zoom, int pixels, int cells);
    // The window's side rounded up, as the encoder needs.
    static int RoundUpTo16(int pixels) { return (pixels + 15) / 16 * 16; }

    // Places the camera of a frame by the camera mode; the following camera
    // moves one step towards the built-up area.
    void PlaceCamera(World& world, Vector2& centre, float& zoom);
    // Hands a frame of width x height RGB pixels, rows from the bottom up,
    // to the encoder of this recording.
    void QueueFrame(std::vector<unsigned char> pixels);
    // Lets the display rebuild take the capture buffer; the next capture
    // makes it again.
    void ReleaseCaptureBuffer();

    int GetFramesBufferedCount() const { return m_backlog; }
    int GetFramesRecordedCount() const { return m_framesRecorded; }
    // The indicator's tooltip: the video's length, the frames and the backlog.
    std::string GetInfoText() const;
    const std::string& GetPath() const { return m_path; }
    int GetWidth() const { return m_settings.m_width; }
    int GetHeight() const { return m_settings.m_height; }
    int GetCameraMode() const { return m_cameraMode; }
    float GetZoom() const { return m_zoom; }

private:
    static void* TimeLapseVideoThread(void* recorder);
    // The encoder thread's work: every queued frame until a stop has been
    // asked for and the queue is empty, then the end of the file.
    void EncodeQueuedFrames();
    // Pauses the world while the backlog is too long, and gives the same
    // world its speed back once the queue is empty.
    void CatchUp();
    void CaptureFrame(World& world);
    // Main thread, once the encoder has finished: the capture buffer goes and
    // the recorder is idle again.
    void EndRecording();

    OffscreenBuffer* m_captureBuffer = nullptr;
    TimeLapseEncoder m_encoder;
    TimeLapseEncoder::Settings m_settings;
    std::atomic<bool> m_stop{true};
    bool m_threadStarted = false;
    // Signalled by the encoder thread as its last act.
    WaitEvent m_encoderDone{false, true};
    // Signalled for every queued frame and for a stop.
    WaitEvent m_frameQueued{false, false};
    double m_lastCaptureTime = 0.0;
    Vector2 m_cameraPosition;
    Vector2 m_cameraTarget;
    float m_zoom = 0.0f;
    float m_targetZoom = 0.0f;
    bool m_recording = false;
    int m_interval = 10;
    int m_cameraMode = CameraFollow;
    std::atomic<int> m_framesRecorded{0};
    std::string m_path;

    // Frames of this recording in capture order; only the main thread adds
    // and only the encoder thread takes, each under the lock.
    Mutex m_queueMutex;
    std::deque<std::vector<unsigned char>> m_queue;
    std::atomic<int> m_backlog{0};

    // The serial of the world paused while the encoder caught up (0: none),
    // and its speed before; a serial, as a new world may take the old one's
    // address.
    uint64_t m_pausedWorld = 0;
    float m_pausedSpeed = 1.0f;
};
