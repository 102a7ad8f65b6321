// Textures: the weak cache by URI and the recently released ones, lazy loading and changes kept
// for the next upload.
#include "host/texture.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "host/console.h"
#include "host/context.h"
#include "host/files.h"
#include "host/resources.h"

namespace host {

// Loads textures by URI, shares them between holders and tracks which pixels the next upload must
// send. `fromUri` looks for a live texture in the weak cache, then for a recently released one,
// and otherwise makes a new one whose file a worker starts decoding. The first `ready` waits for
// that job or, when it cannot be used, decodes the file on the calling thread. Workers see the job
// and not the texture, and the job's results are handed over under its mutex. Changes pass through
// `ensureChangeable` and gather in one dirty rectangle.
struct TextureDecodeJob {
    std::string fileUri;
    std::unique_ptr<ReadOnlyFile> file;
    std::atomic<bool> abandoned{false};  // nobody will take the result
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool readFailed = false;
    std::optional<TexturePixels> pixels;
    std::string why;
};

namespace {

std::optional<TexturePixels> decodePixels(std::string_view bytes, std::string& why) {
    std::optional<Image> img = decodeImage(bytes, &why);
    if (!img) return std::nullopt;
    // Premultiplying comes before the format is chosen, so that the grey and opaque tests and the
    // stored bytes all concern the final values.
    premultiply(*img);
    return compactPixels(std::move(*img));
}

// A few threads that decode the files of new URI textures, oldest first, for every context of
// the process (a job holds all it needs: the open file). They live as long as the process: at
// its end they wait, idle, and are never joined, so nothing of theirs is torn down while a
// library's exit handlers may still run.
class DecodeWorkers {
public:
    static DecodeWorkers& instance() {
        static DecodeWorkers* workers = new DecodeWorkers();
        return *workers;
    }
    void submit(std::shared_ptr<TextureDecodeJob> job) {
        {
            std::lock_guard lock(mutex_);
            // The threads start with the first job, under the lock, so that two submitting threads
            // cannot both start them.
            if (!started_) {
                started_ = true;
                // Gives one to four threads: 8 cores are clamped to 5 and give 4, while 0, the
                // answer when the number is unknown, is raised to 2 and gives 1.
                unsigned n = std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1;
                for (unsigned i = 0; i < n; ++i) std::thread([this] { run(); }).detach();
            }
            queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    DecodeWorkers() = default;
    void run() {
        for (;;) {
            std::shared_ptr<TextureDecodeJob> job;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before waiting and after each wake-up, so a job queued
                // while all workers were busy is not missed and a spurious wake-up takes nothing
                // from an empty queue.
                wake_.wait(lock, [this] { return !queue_.empty(); });
                job = std::move(queue_.front());
                queue_.pop_front();
            }
            // Decoding runs outside the queue's lock, so other workers can take jobs and `submit`
            // does not wait for it.
            work(*job);
        }
    }
    static void work(TextureDecodeJob& job) {
        // Stays true for an abandoned job, which is skipped but still marked done below. The flag
        // is looked at once, so a job abandoned later is decoded to its end and its result goes
        // with the last pointer to the job.
        bool readFailed = true;
        std::optional<TexturePixels> pixels;
        std::string why;
        if (!job.abandoned) {
            std::string bytes(std::size_t(job.file->size()), '\0');
            // Fewer bytes than the file's size count as a failed read, so a file cut short is not
            // decoded in part.
            readFailed = job.file->readAt(0, bytes.data(), bytes.size()) != bytes.size();
            if (!readFailed) pixels = decodePixels(bytes, why);
        }
        {
            // The slow work used local variables; the lock covers just the handover, and whoever
            // sees `done` under it also sees the other results.
            std::lock_guard lock(job.mutex);
            job.readFailed = readFailed;
            job.pixels = std::move(pixels);
            job.why = std::move(why);
            job.done = true;
        }
        job.finished.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<TextureDecodeJob>> queue_;
    bool started_ = false;
};

std::map<std::string, std::weak_ptr<Texture>, std::less<>>& cache() { return context().textures; }

// Premultiplied RGBA converted to a format: RGB drops the alpha, grey and alpha keeps red and alpha.
void convertRow(const std::uint8_t* rgba, int count, PixelFormat format, std::uint8_t* out) {
    switch (format) {
        case PixelFormat::rgba:
            std::memcpy(out, rgba, std::size_t(count) * 4);
            break;
        case PixelFormat::rgb:
            for (int i = 0; i < count; ++i, rgba += 4, out += 3)
                out[0] = rgba[0], out[1] = rgba[1], out[2] = rgba[2];
            break;
        case PixelFormat::greyAlpha:
            for (int i = 0; i < count; ++i, rgba += 4, out += 2) out[0] = rgba[0], out[1] = rgba[3];
            break;
    }
}

// Each pixel is widened to RGBA and the finished row is narrowed again by `convertRow`, so any
// pair of formats works. Grey 40 with alpha 128 becomes 40, 40, 40, 128 on the way.
TexturePixels convert(const TexturePixels& from, PixelFormat format) {
    TexturePixels to;
    to.width = from.width, to.height = from.height, to.format = format;
    // The size depends on the width, height and format, which must therefore be set first.
    to.bytes.resize(to.rowBytes() * std::size_t(to.height));
    std::vector<std::uint8_t> row(std::size_t(from.width) * 4);
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            auto p = from.rgba(x, y);
            std::memcpy(row.data() + std::size_t(x) * 4, p.data(), 4);
        }
        convertRow(row.data(), from.width, format, to.pixel(0, y));
    }
    return to;
}

}  // namespace

int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::rgb:
            return 3;
        case PixelFormat::greyAlpha:
            return 2;
        default:
            return 4;
    }
}

std::array<std::uint8_t, 4> TexturePixels::rgba(int x, int y) const {
    const std::uint8_t* p = pixel(x, y);
    switch (format) {
        case PixelFormat::rgb:
            return {p[0], p[1], p[2], 255};
        case PixelFormat::greyAlpha:
            return {p[0], p[0], p[0], p[1]};
        default:
            return {p[0], p[1], p[2], p[3]};
    }
}

TexturePixels compactPixels(Image image) {
    bool opaque = true, grey = true;
    const std::uint8_t* p = image.rgba.data();
    // Stops as soon as one coloured and one translucent pixel have been seen, since nothing
    // smaller than RGBA can then hold the image.
    for (std::size_t i = 0; i + 3 < image.rgba.size() && (opaque || grey); i += 4) {
        opaque = opaque && p[i + 3] == 255;
        grey = grey && p[i] == p[i + 1] && p[i] == p[i + 2];
    }
    TexturePixels out;
    out.width = image.width, out.height = image.height;
    // Grey is asked first because it needs 2 bytes a pixel against 3 for RGB and keeps the alpha
    // as well. An opaque grey image thus becomes `greyAlpha`, and only an opaque one with colour
    // becomes `rgb`.
    out.format = grey ? PixelFormat::greyAlpha : opaque ? PixelFormat::rgb : PixelFormat::rgba;
    if (out.format == PixelFormat::rgba) {
        out.bytes = std::move(image.rgba);
        return out;
    }
    out.bytes.resize(out.rowBytes() * std::size_t(out.height));
    convertRow(image.rgba.data(), image.width * image.height, out.format, out.bytes.data());
    return out;
}

// A URI texture goes to the recently released ones when its last holder lets go.
std::shared_ptr<Texture> Texture::held(Texture* t) {
    // The deleter hands the bare pointer on instead of deleting it. A texture taken back gets a
    // new shared pointer, and weak pointers to the earlier one stay expired.
    return std::shared_ptr<Texture>(t, [](Texture* released) { context().recentTextures.retire(released); });
}

// Unlike `fromUri`, this neither loads nor revives anything: a texture that is merely among the
// recent ones is not found.
std::shared_ptr<Texture> Texture::findHeld(std::string_view uri) {
    auto& c = cache();
    auto it = c.find(uri);
    return it == c.end() ? nullptr : it->second.lock();
}

std::shared_ptr<Texture> Texture::fromUri(std::string_view uri) {
    auto& c = cache();
    auto it = c.find(uri);
    if (it != c.end()) {
        if (auto t = it->second.lock()) return t;
    }
    Texture* kept = context().recentTextures.take(uri);
    if (!kept) {
        kept = new Texture();
        kept->uri_ = std::string(uri);
        kept->startDecoding();
    }
    std::shared_ptr<Texture> t = held(kept);
    // Written for a revived texture too, because its old weak entry has expired and would not find
    // the new holder.
    c[t->uri_] = t;
    return t;
}

void RecentTextures::retire(Texture* texture) {
    // Takes ownership at once, so the early return below deletes the texture, whose destructor
    // then announces the release if it was in use.
    std::unique_ptr<Texture> t(texture);
    std::size_t size = t->bytes_;
    if (size == 0 || size > budget_) return;  // ends here: nothing decoded, or too large to keep
    // Released as far as anyone can tell: it is loaded again when it is taken back.
    t->inUse_ = false;
    resourceReleased().dispatch(ResourceInfo{t->uri_, "texture", size});
    kept_.push_front(std::move(t));
    bytes_ += size;
    // Setting the same budget again trims the oldest. With a budget of 100 and 70 and 20 kept,
    // adding 30 makes 120, so the 20 goes if it is the oldest. The new one stays, being at the
    // front and within the budget by itself.
    setBudget(budget_);
}

Texture* RecentTextures::take(std::string_view uri) {
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if ((*it)->uri_ != uri) continue;
        // Ownership leaves the list before the erase, which would otherwise delete the texture.
        Texture* t = it->release();
        kept_.erase(it);
        bytes_ -= t->bytes_;
        t->inUse_ = true;
        resourceLoaded().dispatch(ResourceInfo{t->uri_, "texture", t->bytes_});
        return t;
    }
    return nullptr;
}

void RecentTextures::setBudget(std::size_t bytes) {
    budget_ = bytes;
    while (bytes_ > budget_ && !kept_.empty()) {
        // Subtracted before the texture is destroyed. `bytes_` of a texture is the size noted at
        // decoding and is not lowered by `releasePixels`, so the same amount is taken off as was
        // added.
        bytes_ -= kept_.back()->bytes_;
        kept_.pop_back();  // fires its release
    }
}

std::size_t Texture::pixelsInUse() {
    std::size_t bytes = 0;
    // Counts cached URI textures only, by the bytes now in memory: one whose pixels were released
    // adds 0, and those from `create` and `fromImage` are not in the cache.
    for (const auto& [uri, weak] : cache())
        if (auto t = weak.lock(); t && t->inUse_) bytes += t->pixels_.bytes.size();
    return bytes;
}

std::shared_ptr<Texture> Texture::create(int width, int height, PixelFormat format) {
    std::shared_ptr<Texture> t(new Texture());
    t->pixels_.width = std::max(width, 0);
    t->pixels_.height = std::max(height, 0);
    t->pixels_.format = format;
    t->fixedFormat_ = true;
    t->loaded_ = true;
    // No bytes are allocated yet; `ensurePixels` fills them with zeros when they are first needed.
    // A width or height of 0 marks nothing.
    t->markDirty({0, 0, t->pixels_.width, t->pixels_.height});
    return t;
}

std::shared_ptr<Texture> Texture::fromImage(Image image) {
    std::shared_ptr<Texture> t(new Texture());
    premultiply(image);
    t->pixels_ = compactPixels(std::move(image));
    t->loaded_ = true;
    t->markDirty({0, 0, t->pixels_.width, t->pixels_.height});
    return t;
}

Texture::~Texture() {
    // A worker may still hold the job, so it is only told not to bother; the shared pointer keeps
    // it alive until the worker is done.
    if (decoding_) decoding_->abandoned = true;
    if (uri_.empty()) return;
    // A texture among the recent ones has `inUse_` false, its release having been announced by
    // `retire`, so it is not announced twice.
    if (inUse_) resourceReleased().dispatch(ResourceInfo{uri_, "texture", bytes_});
    auto& c = cache();
    auto it = c.find(uri_);
    // The entry is erased only when expired, because a newer live texture may have taken it over
    // under the same URI.
    if (it != c.end() && it->second.expired()) c.erase(it);
}

bool Texture::ready() {
    if (!loaded_) {
        // Set before the attempt, so a file that fails is tried and reported once; later calls
        // find a size of 0 and return false.
        loaded_ = true;
        ResourceVariant variant = filterResource(uri_);
        scale_ = variant.scale.value_or(1);
        if (std::optional<TexturePixels> img = decode(variant.uri)) {
            pixels_ = std::move(*img);
            bytes_ = pixels_.bytes.size();
            markDirty({0, 0, pixels_.width, pixels_.height});
            inUse_ = true;
            resourceLoaded().dispatch(ResourceInfo{uri_, "texture", bytes_});
        }
    }
    // Judged by the size and not the bytes, so a texture stays ready after `releasePixels` has
    // emptied them.
    return pixels_.width > 0 && pixels_.height > 0;
}

// The file's premultiplied pixels in their smallest format; nothing, with the error kept and
// printed, when it cannot be read or decoded.
std::optional<TexturePixels> Texture::decode(const std::string& fileUri) {
    std::optional<TexturePixels> pixels;
    std::string why;
    // True with no pixels means the worker read the file but could not decode it; `why` is then
    // set and the file is not tried again.
    if (!takeDecoded(fileUri, pixels, why)) {
        if (auto bytes = readBytes(fileUri))
            pixels = decodePixels(*bytes, why);
        else
            why = "cannot read the file";
    }
    if (!pixels) {
        error_ = "Cannot load texture " + fileUri + ": " + why;
        print(error_);
    }
    return pixels;
}

void Texture::startDecoding() {
    std::string fileUri = filterResource(uri_).uri;
    std::unique_ptr<ReadOnlyFile> file = openReadOnly(fileUri);
    if (!file) return;  // refused again, and said so, when it is needed
    auto job = std::make_shared<TextureDecodeJob>();
    job->fileUri = std::move(fileUri);
    job->file = std::move(file);
    // The texture keeps its own pointer to the job, since the one passed to `submit` is moved
    // away.
    decoding_ = job;
    DecodeWorkers::instance().submit(std::move(job));
}

bool Texture::takeDecoded(const std::string& fileUri, std::optional<TexturePixels>& pixels,
                          std::string& why) {
    // The job is used up by the first call whatever comes of it, so a later decode reads the file
    // afresh.
    std::shared_ptr<TextureDecodeJob> job = std::move(decoding_);
    decoding_.reset();
    if (!job) return false;
    // The worker's pixels are those of the file it opened; they do only while that file is still
    // the one the URI names, unchanged.
    std::unique_ptr<ReadOnlyFile> now = job->fileUri == fileUri ? openReadOnly(fileUri) : nullptr;
    if (!now || !now->sameContentAs(*job->file)) {
        job->abandoned = true;
        return false;
    }
    std::unique_lock lock(job->mutex);
    // Blocks the caller until the worker has finished, even when the job is still waiting in the
    // queue.
    job->finished.wait(lock, [&] { return job->done; });
    if (job->readFailed) return false;
    pixels = std::move(job->pixels);
    why = std::move(job->why);
    return true;
}

void Texture::releasePixels() {
    // The bytes may go only if the file can give them back: the texture has a URI, is unchanged
    // and has no dirty pixels waiting for upload. Width, height and format stay.
    if (uri_.empty() || changed_ || pixels_.bytes.empty() || dirty_.w > 0) return;
    std::vector<std::uint8_t>().swap(pixels_.bytes);  // gives the memory back
}

bool Texture::ensurePixels() {
    if (!ready()) return false;
    if (!pixels_.bytes.empty()) return true;
    if (uri_.empty()) {
        pixels_.bytes.assign(pixels_.rowBytes() * std::size_t(pixels_.height), 0);
        return true;
    }
    std::optional<TexturePixels> img = decode(filterResource(uri_).uri);
    // The file may have been replaced meanwhile. An image of another size is refused, as the
    // texture's known size would no longer match its pixels.
    if (!img || img->width != pixels_.width || img->height != pixels_.height) return false;
    pixels_ = std::move(*img);
    return true;
}

bool Texture::ensureChangeable() {
    if (!ensurePixels()) return false;
    changed_ = true;  // the file no longer holds these pixels
    // The compact format was chosen for the old pixels and might not hold new ones, such as red
    // drawn into a grey image. Textures from `create` keep the format they were asked for.
    if (!fixedFormat_ && pixels_.format != PixelFormat::rgba) {
        pixels_ = convert(pixels_, PixelFormat::rgba);
        // The format changed for the whole image, so all of it is marked, not just the part about
        // to change.
        markDirty({0, 0, pixels_.width, pixels_.height});
    }
    return true;
}

int Texture::width() {
    // The size of a URI texture is known only after loading, so the first call may wait for the
    // decoding; it is 0 when that failed.
    ready();
    return pixels_.width;
}

int Texture::height() {
    ready();
    return pixels_.height;
}

namespace {
// The part of `r` inside an image of w by h.
PixelRect clip(PixelRect r, int w, int h) {
    // Edges are clamped, not the width alone: x -2 and width 5 in an image 4 wide give x 0 and
    // width 3. A rectangle wholly outside comes back with width 0, which callers test.
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

void Texture::clearRect(PixelRect rect) {
    if (!ensureChangeable()) return;
    PixelRect r = clip(rect, pixels_.width, pixels_.height);
    if (r.w == 0) return;
    std::size_t bytes = std::size_t(r.w) * std::size_t(bytesPerPixel(pixels_.format));
    for (int y = r.y; y < r.y + r.h; ++y) std::memset(pixels_.pixel(r.x, y), 0, bytes);
    markDirty(r);
}

void Texture::upload(PixelRect rect, const std::uint8_t* rgba, int stride) {
    if (!ensureChangeable()) return;
    PixelRect r = clip(rect, pixels_.width, pixels_.height);
    if (r.w == 0) return;
    for (int y = r.y; y < r.y + r.h; ++y) {
        // `rgba` belongs to the corner of the unclipped `rect`, so the cut-off part is skipped in
        // the source: with `rect.x` -2 and `r.x` 0, reading starts 8 bytes into the row. `stride`
        // is in bytes.
        const std::uint8_t* src = rgba + std::size_t(y - rect.y) * stride + std::size_t(r.x - rect.x) * 4;
        convertRow(src, r.w, pixels_.format, pixels_.pixel(r.x, y));
    }
    markDirty(r);
}

void Texture::markDirty(PixelRect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Empty rectangles were turned away above, so a width of 0 can stand for "nothing dirty".
    if (dirty_.w == 0) {
        dirty_ = r;
        return;
    }
    // Keeps one rectangle around both, which may cover untouched pixels: 2 by 2 at (0, 0) and 2 by
    // 2 at (6, 6) give 8 by 8 at (0, 0).
    int x0 = std::min(dirty_.x, r.x), y0 = std::min(dirty_.y, r.y);
    int x1 = std::max(dirty_.x + dirty_.w, r.x + r.w), y1 = std::max(dirty_.y + dirty_.h, r.y + r.h);
    dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace host
