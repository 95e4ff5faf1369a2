/*
 * Records a time-lapse video of the world. Each frame the game calls HandleTimeLapseVideo. Once
 * the world's time has moved on by the interval, it renders the world through its own camera into
 * an offscreen buffer, turns the pixels into RGB bytes and queues them. An encoder thread takes
 * frames from the queue under m_queueMutex and writes them. When the queue grows past kMaxBacklog,
 * CatchUp stops the world until the queue empties. SetupTheora must run first. Finish sets m_stop,
 * wakes the thread, waits for its done signal and frees the capture buffer.
 */
#include "time_lapse.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "app.h"
#include "debug/debug_utils.h"
#include "filesys/file_system_utils.h"
#include "gucci/window_manager.h"
#include "math/random.h"
#include "preferences.h"
#include "render/offscreen_buffer.h"
#include "resource/bitmap.h"
#include "threads/app_thread.h"
#include "world/room.h"
#include "world/world.h"
#include "world/world_object.h"

namespace
{
// Cells of space added round the framed area on every side before it is clamped to the map.
constexpr int kBoundsMargin = 5;
// The road strip: from one cell left of the road to six cells right of it.
constexpr int kRoadStripLeft = 1;
constexpr int kRoadStripRight = 6;
// The following camera's zoom grows by at most this per second of video.
constexpr float kZoomOutPerSecond = 0.002f;
// How long the idle encoder waits for a frame before looking again; only a
// guard, as every frame and every stop wakes it.
constexpr int kIdleWaitMilliseconds = 100;

// Widens the box min..max just enough to hold the point.
void Include(Vector2& min, Vector2& max, float x, float y)
{
    min.x = std::min(min.x, x);
    min.y = std::min(min.y, y);
    max.x = std::max(max.x, x);
    max.y = std::max(max.y, y);
}

// Named by the local time of the start; a second recording started within
// the same second gets a number rather than overwriting the first.
std::string VideoPath(const std::string& folder)
{
    // The date fields are not zero-padded. If the name is taken, the loop tries "-2", then "-3"
    // and so on until it finds a free path.
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char stem[64];
    snprintf(stem, sizeof(stem), "timelapse-%d-%d-%d-%d-%d-%d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    std::string path = folder + "/" + stem + ".ogv";
    for (int copy = 2; DoesFileExist(path); ++copy)
        path = folder + "/" + stem + "-" + std::to_string(copy) + ".ogv";
    return path;
}
}  // namespace

// Finishes any recording first, so the encoder thread stops using this object before it is
// destroyed.
TimeLapse::~TimeLapse()
{
    Finish();
}

// The area worth filming: the rooms, objects other than trees and those on the road strip, and the
// indoor cells. A margin is added and the box is clamped to the map. With no valid room the box
// starts at (0,0), so the origin is always inside it.
void TimeLapse::GetWorldBounds(World& world, Vector2& min, Vector2& max)
{
    min.Set(0.0f, 0.0f);
    max.Set(0.0f, 0.0f);
    bool first = true;
    for (int i = 0; i < world.m_rooms.Size(); ++i)
    {
        if (!world.m_rooms.ValidIndex(i))
            continue;
        const Room& room = *world.m_rooms[i];
        if (first)
        {
            // The first valid room seeds the box; otherwise the (0,0) start would stretch it to
            // the map corner.
            min.Set(static_cast<float>(room.m_minX), static_cast<float>(room.m_minY));
            max.Set(static_cast<float>(room.m_maxX), static_cast<float>(room.m_maxY));
            first = false;
        }
        Include(min, max, static_cast<float>(room.m_minX), static_cast<float>(room.m_minY));
        Include(min, max, static_cast<float>(room.m_maxX), static_cast<float>(room.m_maxY));
    }

    int roadX = 0, roadY = 0;
    world.GetRoadPosition(roadX, roadY);
    // With the road at x = 20, objects in cells 19 to 26 do not widen the bounds.
    const int stripLeft = roadX - kRoadStripLeft;
    const int stripRight = roadX + kRoadStripRight;
    for (int i = 0; i < world.m_objects.Size(); ++i)
    {
        if (!world.m_objects.ValidIndex(i))
            continue;
        const WorldObject& object = *world.m_objects[i];
        // floor gives the cell even for negative positions, where a cast alone would round towards
        // zero.
        const int cellX = static_cast<int>(std::floor(object.m_pos.x));
        if (object.m_type == WorldObject::TypeTree || (cellX >= stripLeft && cellX <= stripRight))
            continue;
        Include(min, max, object.m_pos.x, object.m_pos.y);
    }

    // Every cell is scanned on every call, so the cost grows with the map's area.
    for (int y = 0; y < world.m_numCellsY; ++y)
        for (int x = 0; x < world.m_numCellsX; ++x)
            if (world.GetCell(x, y)->m_indoor)
                Include(min, max, static_cast<float>(x), static_cast<float>(y));

    // Example: rooms spanning cells 10 to 30 become 5 to 35, then the box is clamped to 0 and to
    // the map's size.
    min.x = std::max(min.x - kBoundsMargin, 0.0f);
    min.y = std::max(min.y - kBoundsMargin, 0.0f);
    max.x = std::min(max.x + kBoundsMargin, static_cast<float>(world.m_numCellsX));
    max.y = std::min(max.y + kBoundsMargin, static_cast<float>(world.m_numCellsY));
}

// Moves a camera centre so the view, half of which is pixels × zoom / 2 cells wide, stays on the
// map. If the view is wider than the map on both sides, or overflows the far edge by more than the
// room on the near side, it is centred. Example: 1280 pixels at zoom 0.05 give half = 32; on a
// 100-cell map a centre of 10 overflows the near edge by 22 and becomes 32.
float TimeLapse::KeepInsideMap(float centre, float zoom, int pixels, int cells)
{
    const float half = static_cast<float>(pixels) * zoom / 2.0f;
    const float map = static_cast<float>(cells);
    const float nearOverflow = half - centre;
    const float farOverflow = centre + half - map;
    const float nearRoom = centre - half;
    if ((nearOverflow > 0.0f && farOverflow > 0.0f) || (farOverflow > 0.0f && farOverflow > nearRoom))
        return map / 2.0f;
    if (nearOverflow > 0.0f)
        return centre + nearOverflow;
    if (farOverflow > 0.0f)
        return centre - farOverflow;
    return centre;
}

// Opens the encoder on a fresh file with the preferred settings and resets the recording state.
// Returns false, still not recording, if the encoder cannot open.
bool TimeLapse::SetupTheora()
{
    // The previous recording's encoder must be done with the file and the
    // queue before a new one starts.
    if (m_recording)
        Finish();

    const std::string folder = GetAppSaveFolder() + kVideoFolder;
    if (!CreateDirectory(folder))
        AppDebugOut("TimeLapse : cannot create the folder '%s'\n", folder.c_str());
    m_path = VideoPath(folder);

    m_cameraMode = g_preferences.m_timeLapseCamera;
    // Any other value films as the following camera, set up as such.
    if (m_cameraMode < CameraFollow || m_cameraMode > CameraMapWidth)
        m_cameraMode = CameraFollow;
    m_interval = g_preferences.m_timeLapseInterval;
    m_settings.m_quality = g_preferences.m_timeLapseQuality;
    m_settings.m_rateNumerator = g_preferences.m_timeLapseFPSNumerator;
    m_settings.m_rateDenominator = g_preferences.m_timeLapseFPSDenominator;
    const int windowW = g_windowManager ? g_windowManager->m_screenW : 0;
    const int windowH = g_windowManager ? g_windowManager->m_screenH : 0;
    // Frame sizes are rounded up to multiples of 16: a 1366 × 768 window gives 1376 × 768.
    m_settings.m_width = RoundUpTo16(windowW);
    m_settings.m_height = RoundUpTo16(windowH);

    if (!m_encoder.Open(m_path, m_settings, static_cast<unsigned int>(g_random.Next())))
        return false;

    m_stop = false;
    m_framesRecorded = 0;
    World* world = g_app ? g_app->m_world : nullptr;
    // Starts from the world's current time, so the first frame is taken one interval later.
    m_lastCaptureTime = world ? world->m_timeIndex : 0.0;
    m_recording = true;
    // The following camera starts already framing the bounds, so the video does not open on a pan.
    if (m_cameraMode == CameraFollow && world)
    {
        Vector2 min, max;
        GetWorldBounds(*world, min, max);
        m_cameraTarget.Set(0.0f, 0.0f);
        m_cameraPosition = (min + max) / 2.0f;
        // Zoom is cells per pixel; the larger ratio fits both axes. Bounds of 40 × 30 cells in
        // 1280 × 720 give max(0.0417, 0.03125) = 0.0417.
        m_zoom = std::max((max.y - min.y) / static_cast<float>(m_settings.m_height),
                          (max.x - min.x) / static_cast<float>(m_settings.m_width));
        m_targetZoom = m_zoom;
        m_cameraPosition.x = KeepInsideMap(m_cameraPosition.x, m_zoom, m_settings.m_width, world->m_numCellsX);
        m_cameraPosition.y = KeepInsideMap(m_cameraPosition.y, m_zoom, m_settings.m_height, world->m_numCellsY);
    }
    return true;
}

// Asks the encoder to stop and wakes it. If no thread was ever started, this drains the queue and
// ends the recording on the calling thread, and Finish then has nothing to wait for.
void TimeLapse::PrepareShutdown()
{
    if (!m_recording)
        return;
    m_stop = true;
    m_frameQueued.Signal();
    // Without an encoder thread nothing else would finish the file.
    if (!m_threadStarted)
    {
        EncodeQueuedFrames();
        EndRecording();
    }
}

// Does nothing unless recording; otherwise blocks until the encoder thread has written every
// queued frame and closed the file.
void TimeLapse::Finish()
{
    PrepareShutdown();
    if (m_recording)
    {
        m_encoderDone.Wait();
        EndRecording();
    }
}

void TimeLapse::EndRecording()
{
    ReleaseCaptureBuffer();
    m_threadStarted = false;
    // Reset so the next recording's thread starts with the done signal unset.
    m_encoderDone.Reset();
    m_recording = false;
    // The queue is empty now: the paused world runs again.
    CatchUp();
}

void TimeLapse::ReleaseCaptureBuffer()
{
    // Does nothing when no buffer exists.
    if (m_captureBuffer)
        m_captureBuffer->Destroy();
    delete m_captureBuffer;
    m_captureBuffer = nullptr;
}

void TimeLapse::CatchUp()
{
    World* world = g_app ? g_app->m_world : nullptr;
    // Read once, as the encoder thread updates it.
    const int backlog = m_backlog;
    // The world is stopped above kMaxBacklog frames but restarted only at 0. Once paused, the game
    // waits until the encoder has caught up completely. The world's serial is kept so its speed is
    // restored only to that world.
    if (backlog > kMaxBacklog && m_pausedWorld == 0 && world)
    {
        m_pausedWorld = world->m_serial;
        m_pausedSpeed = world->m_gameSpeed;
        world->m_gameSpeed = 0.0f;
    }
    else if (backlog == 0 && m_pausedWorld != 0)
    {
        // A world loaded meanwhile keeps its own speed.
        if (world && world->m_serial == m_pausedWorld)
            world->m_gameSpeed = m_pausedSpeed;
        m_pausedWorld = 0;
    }
}

// The per-frame step. It ends the recording once the encoder thread has finished, starts the
// thread and the capture buffer on first use, and captures a frame each time the world's time
// passes the interval.
void TimeLapse::HandleTimeLapseVideo()
{
    if (!m_recording)
        return;
    // The thread can end on its own when the file is lost; the non-blocking wait picks that up.
    if (m_threadStarted && m_encoderDone.TryWait(0))
    {
        EndRecording();
        return;
    }
    CatchUp();
    // After a stop nothing more is queued while the thread drains.
    if (m_stop)
        return;
    if (!m_threadStarted)
    {
        m_threadStarted = AppThreadStart(TimeLapseVideoThread, this) != 0;
        if (!m_threadStarted)
        {
            AppDebugOut("TimeLapse : could not start the encoder thread\n");
            return;
        }
    }
    if (!m_captureBuffer)
    {
        m_captureBuffer = OffscreenBuffer::New(false);
        if (m_captureBuffer)
            m_captureBuffer->Create(m_settings.m_width, m_settings.m_height);
        // A buffer that cannot be made is released and tried again next frame.
        if (!m_captureBuffer || !m_captureBuffer->IsValid())
        {
            ReleaseCaptureBuffer();
            AppDebugOut("Failed to create TimeLapse Framebuffer\n");
            return;
        }
    }
    World* world = g_app ? g_app->m_world : nullptr;
    // Example: interval 5, last capture at 100: a time of 104 captures nothing and 105 captures a
    // frame.
    if (!world || world->m_timeIndex - m_lastCaptureTime < static_cast<double>(m_interval))
        return;
    m_lastCaptureTime = world->m_timeIndex;
    CaptureFrame(*world);
    // Checked again so a frame that pushes the queue past the limit pauses the world in the same
    // frame.
    CatchUp();
}

// The three fixed modes centre the map, fitted to both sides, its height or its width. The
// following camera moves towards the middle of the world's bounds by at most one frame's duration
// in cells per frame. At 30/1 that is 1/30 cell per frame, one cell per second of video.
void TimeLapse::PlaceCamera(World& world, Vector2& centre, float& zoom)
{
    const float w = static_cast<float>(world.m_numCellsX);
    const float h = static_cast<float>(world.m_numCellsY);
    const float width = static_cast<float>(m_settings.m_width);
    const float height = static_cast<float>(m_settings.m_height);
    switch (m_cameraMode)
    {
    case CameraWholeMap:
        centre.Set(w / 2.0f, h / 2.0f);
        zoom = std::max(h / height, w / width);
        return;
    case CameraMapHeight:
        centre.Set(w / 2.0f, h / 2.0f);
        zoom = h / height;
        return;
    case CameraMapWidth:
        centre.Set(w / 2.0f, h / 2.0f);
        zoom = w / width;
        return;
    default:
        break;
    }
    Vector2 min, max;
    GetWorldBounds(world, min, max);
    m_cameraTarget = (min + max) / 2.0f;
    // The following camera never zooms back in.
    m_targetZoom = std::max({(max.y - min.y) / height, (max.x - min.x) / width, m_zoom});
    m_cameraTarget.x = KeepInsideMap(m_cameraTarget.x, m_targetZoom, m_settings.m_width, world.m_numCellsX);
    m_cameraTarget.y = KeepInsideMap(m_cameraTarget.y, m_targetZoom, m_settings.m_height, world.m_numCellsY);
    const float frameSeconds =
        static_cast<float>(m_settings.m_rateDenominator) / static_cast<float>(m_settings.m_rateNumerator);
    Vector2 step = m_cameraTarget - m_cameraPosition;
    if (step.Mag() > frameSeconds)
        step.SetLength(frameSeconds);
    m_cameraPosition += step;
    // Grows by at most the per-second rate times one frame, and never past the target, since the
    // target is at least m_zoom.
    m_zoom += std::min(kZoomOutPerSecond * frameSeconds, m_targetZoom - m_zoom);
    centre = m_cameraPosition;
    zoom = m_zoom;
}

// Renders the world from the recording camera into the capture buffer. It then restores the
// player's camera, so the game's own view does not move, and queues the frame as 3 bytes per
// pixel.
void TimeLapse::CaptureFrame(World& world)
{
    Interface& view = g_app->m_interface;
    const Vector2 savedCentre = view.m_camera;
    const float savedZoom = view.m_zoom;
    PlaceCamera(world, view.m_camera, view.m_zoom);
    m_captureBuffer->PushRender();
    g_app->RenderTimeLapse();
    m_captureBuffer->PopRender();
    view.m_camera = savedCentre;
    view.m_zoom = savedZoom;

    // The buffer's own pixels: the window's back buffer holds nothing
    // defined beyond the window, which the rounded-up frame may reach.
    Bitmap picture;
    // A failed copy drops this frame; the capture time has already moved on, so the next one comes
    // an interval later.
    if (!m_captureBuffer->CopyToBmp(picture))
        return;
    // A 1280 × 720 frame takes 2,764,800 bytes.
    std::vector<unsigned char> pixels(static_cast<size_t>(picture.m_width) * static_cast<size_t>(picture.m_height) * 3);
    unsigned char* out = pixels.data();
    for (int y = 0; y < picture.m_height; ++y)
        for (int x = 0; x < picture.m_width; ++x, out += 3)
        {
            const Colour& colour = picture.GetPixel(x, y);
            out[0] = colour.m_r;
            out[1] = colour.m_g;
            out[2] = colour.m_b;
        }
    QueueFrame(std::move(pixels));
}

// The backlog is updated under the lock, and the encoder is woken after the lock is released.
void TimeLapse::QueueFrame(std::vector<unsigned char> pixels)
{
    {
        MutexLock lock(&m_queueMutex);
        m_queue.push_back(std::move(pixels));
        m_backlog = static_cast<int>(m_queue.size());
    }
    m_frameQueued.Signal();
}

// The encoder thread's entry: it encodes until stopped and then signals completion, which Finish
// and HandleTimeLapseVideo wait for.
void* TimeLapse::TimeLapseVideoThread(void* recorder)
{
    auto* self = static_cast<TimeLapse*>(recorder);
    self->EncodeQueuedFrames();
    self->m_encoderDone.Signal();
    return nullptr;
}

// Takes one frame at a time from the queue and writes it, going on until the queue is empty and a
// stop has been seen. It then closes the encoder.
void TimeLapse::EncodeQueuedFrames()
{
    for (;;)
    {
        // Read before the queue: every frame queued before the stop is then
        // seen in it.
        const bool stopping = m_stop;
        std::vector<unsigned char> frame;
        int backlog = 0;
        {
            MutexLock lock(&m_queueMutex);
            backlog = static_cast<int>(m_queue.size());
            if (backlog > 0)
            {
                frame = std::move(m_queue.front());
                m_queue.pop_front();
            }
        }
        if (!frame.empty())
        {
            // Said for every frame taken while the game waits for the encoder.
            if (backlog > kMaxBacklog)
                AppDebugOut("TimeLapse system catching up...%d frames in queue\n", backlog);
            if (m_encoder.WriteFrame(frame.data()))
                ++m_framesRecorded;
            // A video that has lost its file takes no more frames: the
            // recording ends as if stopped.
            else if (!m_encoder.IsOpen())
                m_stop = true;
            // Counted down only once written, so an empty queue means the
            // encoder is idle.
            MutexLock lock(&m_queueMutex);
            m_backlog = static_cast<int>(m_queue.size());
            // Goes straight round for the next frame, so the queue is drained before any stop ends
            // the loop.
            continue;
        }
        if (stopping)
            break;
        // Sleeps until a frame or a stop arrives, or the guard time passes.
        m_frameQueued.TryWait(kIdleWaitMilliseconds);
    }
    m_encoder.Finish();
}

// Length comes from frames × denominator / numerator: 450 frames at 30/1 give 15 seconds, shown as
// "0:15". The numerator is taken as at least 1.
std::string TimeLapse::GetInfoText() const
{
    const int frames = m_framesRecorded;
    const int seconds = frames * m_settings.m_rateDenominator / std::max(m_settings.m_rateNumerator, 1);
    char text[128];
    snprintf(text, sizeof(text), "Timelapse recording length %d:%02d, %d frames recorded, backlog: %d", seconds / 60,
             seconds % 60, frames, GetFramesBufferedCount());
    return text;
}
