// The GL ES 2.0 backend: one streamed vertex buffer per list, programs per technique, lazy uploads.
#include "host/gl/gl_backend.h"

// The core entry points straight from the GL ES 2 library: a resolver that looks each one up on
// its first call probes for other GL libraries every time, a few hundred microseconds a call.
#include <GLES2/gl2.h>

#include <cstring>
#include <unordered_set>
#include <vector>

#include "host/clock.h"
#include "host/console.h"

namespace host {

namespace {

// Draws lists of triangles through GL ES 2, with the context current on the calling thread. Each
// list's vertices are turned into clip space and uploaded to one shared buffer, then its commands
// run in order, changing program, blend and scissor only where they differ from the command
// before. GL objects for textures and techniques are made at first use and kept as handles on the
// texture or technique itself. Those handles share a liveness flag with the backend, which decides
// whether handle or backend deletes the GL object.
const char* kDefaultVs = R"(
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    gl_Position = a_position;
    v_texcoord = a_texcoord;
    v_color = a_color;
}
)";

// An untextured draw samples the white texel, so this product leaves its vertex colour unchanged.
const char* kDefaultPs = R"(
precision mediump float;
uniform sampler2D u_texture0;
varying vec2 v_texcoord;
varying vec4 v_color;
void main() {
    gl_FragColor = texture2D(u_texture0, v_texcoord) * v_color;
}
)";

// Eight packed floats, 32 bytes: position at byte 0, texture coordinates at 8, colour at 16.
// bindProgram's component counts and offsets depend on this order.
struct GlVertex {
    float x, y, u, v, r, g, b, a;
};

// A location of -1 means the linked program has no such active attribute, and bindProgram skips
// it; id 0 means nothing was linked.
struct Program {
    GLuint id = 0;
    GLint position = -1, texcoord = -1, color = -1;
};

GLenum glFactor(BlendFactor f) { return GLenum(glNumber(f)); }

// The result serves as both internal format and pixel format of an upload, since ES 2 requires the
// two to match.
GLenum glFormat(PixelFormat f) {
    switch (f) {
        case PixelFormat::rgb:
            return GL_RGB;
        case PixelFormat::greyAlpha:
            return GL_LUMINANCE_ALPHA;
        default:
            return GL_RGBA;
    }
}

// Neither value uses mipmaps, so a texture with only level 0 uploaded is complete and can be
// sampled.
GLint glFilter(Filter f) { return f == Filter::nearest ? GL_NEAREST : GL_LINEAR; }

// Core ES 2 allows the two repeating modes only for textures whose sides are powers of two.
GLint glWrap(Wrap w) {
    switch (w) {
        case Wrap::repeat:
            return GL_REPEAT;
        case Wrap::mirroredRepeat:
            return GL_MIRRORED_REPEAT;
        default:
            return GL_CLAMP_TO_EDGE;
    }
}

// Returns a shader the caller must delete, or 0 with the driver's log in `error`; a failed shader
// is already deleted here.
GLuint compileShader(GLenum kind, const std::string& text, std::string* error) {
    GLuint s = glCreateShader(kind);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
        if (error) *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "pixel") + " program: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

/// Links a program; the attributes are found by the names the streams give (defaults otherwise).
bool linkProgram(const std::string& vs, const std::string& ps, const std::vector<TechniqueStream>& streams,
                 Program& out, std::string* error) {
    GLuint v = compileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compileShader(GL_FRAGMENT_SHADER, ps, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
        if (error) *error = std::string("link: ") + log;
        glDeleteProgram(p);
        return false;
    }
    // The last stream with a given semantic wins. Colour has no such override: it is looked up as
    // "a_color" below.
    std::string position = "a_position", texcoord = "a_texcoord";
    for (auto& s : streams) {
        if (s.semantic == "position") position = s.attribute;
        if (s.semantic == "texcoord") texcoord = s.attribute;
    }
    // `out` is written only after a successful link, so a failure leaves its id at 0, which the
    // destructors test.
    out.id = p;
    out.position = glGetAttribLocation(p, position.c_str());
    out.texcoord = glGetAttribLocation(p, texcoord.c_str());
    out.color = glGetAttribLocation(p, "a_color");
    // glUniform1i acts on the current program, hence the switch. It may happen in the middle of a
    // list, but the new program then differs from render's `bound`, so bindProgram follows.
    glUseProgram(p);
    GLint sampler = glGetUniformLocation(p, "u_texture0");
    if (sampler >= 0) glUniform1i(sampler, 0);
    return true;
}

}  // namespace

struct GlBackend::Impl {
    // Shared with handles, so a handle outliving the backend (or its context) deletes nothing.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    // The textures and programs of live handles: those a handle still holds when the backend
    // ends (a technique kept in a static) are deleted then, as the context may live on.
    std::unordered_set<GLuint> textures, programs;
    // Used by commands without a technique and by those whose technique failed to build.
    Program defaultProgram;
    GLuint white = 0;
    GLuint vbo = 0;
    // Kept between lists, like rowBuffer between updates, so that their memory is reused.
    std::vector<GlVertex> staging;
    std::vector<std::uint8_t> rowBuffer;
    // The size given to beginFrame, which readPixels reads back; render scales by the list's own
    // size instead.
    int width = 0, height = 0;
    bool timingDriver = false;
    double driverSeconds = 0;

    /// Makes one call into the driver, its CPU time on this thread counted as the driver's when
    /// that is asked for.
    template <class Call>
    void driver(Call&& call) {
        if (!timingDriver) {
            call();
            return;
        }
        double start = threadCpuSeconds();
        call();
        driverSeconds += threadCpuSeconds() - start;
    }

    // Owned by the Texture. `owner` is a plain pointer that may be followed only while `*alive` is
    // true.
    struct TextureObject final : BackendHandle {
        std::shared_ptr<bool> alive;
        Impl* owner;
        GLuint id = 0;
        PixelFormat format = PixelFormat::rgba;
        // What was last applied to the GL object. ES 2 stores filters and wraps in the texture, so
        // an equal request needs no GL calls.
        SamplerState sampler;
        ~TextureObject() override {
            // Once the backend has ended, it has deleted this id itself and `owner` dangles.
            if (!*alive) return;
            glDeleteTextures(1, &id);
            owner->textures.erase(id);
        }
    };
    struct ProgramObject final : BackendHandle {
        std::shared_ptr<bool> alive;
        Impl* owner;
        Program program;
        // Remembered so that a broken technique is compiled and reported once, not at every draw.
        bool failed = false;
        ~ProgramObject() override {
            if (!*alive || !program.id) return;
            glDeleteProgram(program.id);
            owner->programs.erase(program.id);
        }
    };

    // `force` is for a new GL object, whose real state is GL's defaults even when `current`
    // happens to equal `want`. Nothing is bound when the call returns early.
    void applySampler(GLuint id, SamplerState& current, const SamplerState& want, bool force) {
        if (!force && current == want) return;
        glBindTexture(GL_TEXTURE_2D, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter(want.minFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter(want.magFilter));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, glWrap(want.wrapU));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, glWrap(want.wrapV));
        current = want;
    }

    /// Binds the texture with the sampler, creating or updating its GL object first.
    void bindTexture(Texture& tex, const SamplerState& sampler) {
        auto* obj = dynamic_cast<TextureObject*>(tex.handle());
        // The owner test rejects another backend's object; the flag also rejects one from an ended
        // backend whose Impl had this same address.
        bool fresh = !obj || obj->owner != this || !*obj->alive;
        const TexturePixels& px = tex.pixels();
        // A texture whose format changed (a picture written to) needs a new object too.
        if (fresh || obj->format != px.format) {
            auto made = std::make_unique<TextureObject>();
            made->alive = alive;
            made->owner = this;
            made->format = px.format;
            glGenTextures(1, &made->id);
            textures.insert(made->id);
            glBindTexture(GL_TEXTURE_2D, made->id);
            // Rows are tightly packed: three RGB pixels take 9 bytes, where GL's default alignment
            // of 4 would step 12.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            // An earlier upload may have released the pixels, so they must be brought back before
            // px.bytes is read.
            tex.ensurePixels();
            GLenum format = glFormat(px.format);
            driver([&] {
                glTexImage2D(GL_TEXTURE_2D, 0, GLint(format), px.width, px.height, 0, format,
                             GL_UNSIGNED_BYTE, px.bytes.data());
            });
            applySampler(made->id, made->sampler, sampler, true);
            // Taken before the move: the texture owns the object from then on, and the code below
            // still needs it.
            obj = made.get();
            tex.setHandle(std::move(made));
            tex.clearDirty();
            // The GL object holds the file's pixels now; a new context reads them again.
            tex.releasePixels();
        } else if (tex.dirtyRect().w > 0) {
            const PixelRect& r = tex.dirtyRect();
            // Core ES 2 cannot skip the rest of a wider source row, so the changed rectangle is
            // first copied into packed rows. For 10 by 4 pixels of 4 bytes, that is 40 bytes a row
            // and 160 in all.
            std::size_t rowBytes = std::size_t(r.w) * std::size_t(bytesPerPixel(px.format));
            rowBuffer.resize(rowBytes * std::size_t(r.h));
            for (int y = 0; y < r.h; ++y)
                std::memcpy(rowBuffer.data() + std::size_t(y) * rowBytes, px.pixel(r.x, r.y + y), rowBytes);
            glBindTexture(GL_TEXTURE_2D, obj->id);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            driver([&] {
                glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, glFormat(px.format), GL_UNSIGNED_BYTE,
                                rowBuffer.data());
            });
            tex.clearDirty();
        }
        // An unchanged texture reaches this line without having been bound, and applySampler may
        // bind nothing either.
        glBindTexture(GL_TEXTURE_2D, obj->id);
        applySampler(obj->id, obj->sampler, sampler, false);
    }

    /// The program of a technique, compiled on first use; nullptr when it failed.
    const Program* techniqueProgram(const Technique& t, std::string* error) {
        auto* obj = dynamic_cast<ProgramObject*>(t.handle());
        if (!obj || obj->owner != this || !*obj->alive) {
            auto fresh = std::make_unique<ProgramObject>();
            fresh->alive = alive;
            fresh->owner = this;
            std::string why;
            bool linked = false;
            driver([&] {
                linked = linkProgram(t.pass().vs, t.pass().ps, t.target().streams, fresh->program, &why);
            });
            if (linked) {
                programs.insert(fresh->program.id);
            } else {
                // The failed object is stored as the handle too, so later calls return nullptr at
                // once, without filling `error` again.
                fresh->failed = true;
                print("Render technique failed: " + why);
                if (error) *error = why;
            }
            obj = fresh.get();
            t.setHandle(std::move(fresh));
        }
        // Points into the object the technique's handle owns, so it is valid only as long as that
        // handle.
        return obj->failed ? nullptr : &obj->program;
    }

    // The vertex buffer must already be bound to GL_ARRAY_BUFFER, because glVertexAttribPointer
    // records the buffer bound at the time of the call.
    void bindProgram(const Program& p) {
        glUseProgram(p.id);
        const GLsizei stride = sizeof(GlVertex);
        // Programs differ in their attribute locations: enable exactly the ones this one reads.
        for (GLint i = 0; i < 8; ++i) glDisableVertexAttribArray(GLuint(i));
        // Only x and y are supplied; GL fills in z = 0 and w = 1 for the shader's vec4.
        if (p.position >= 0) {
            glEnableVertexAttribArray(GLuint(p.position));
            glVertexAttribPointer(GLuint(p.position), 2, GL_FLOAT, GL_FALSE, stride,
                                  (void*)offsetof(GlVertex, x));
        }
        if (p.texcoord >= 0) {
            glEnableVertexAttribArray(GLuint(p.texcoord));
            glVertexAttribPointer(GLuint(p.texcoord), 2, GL_FLOAT, GL_FALSE, stride,
                                  (void*)offsetof(GlVertex, u));
        }
        if (p.color >= 0) {
            glEnableVertexAttribArray(GLuint(p.color));
            glVertexAttribPointer(GLuint(p.color), 4, GL_FLOAT, GL_FALSE, stride,
                                  (void*)offsetof(GlVertex, r));
        }
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {
    std::string error;
    if (!linkProgram(kDefaultVs, kDefaultPs, {}, impl_->defaultProgram, &error))
        print("GL default program failed: " + error);
    glGenTextures(1, &impl_->white);
    glBindTexture(GL_TEXTURE_2D, impl_->white);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter expects mipmaps; without this the single-level texture would
    // be incomplete and not sample as white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenBuffers(1, &impl_->vbo);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

// The flag is cleared before anything is deleted, so a handle destroyed later neither deletes an
// id a second time nor touches the sets.
GlBackend::~GlBackend() {
    *impl_->alive = false;
    for (GLuint id : impl_->textures) glDeleteTextures(1, &id);
    for (GLuint id : impl_->programs) glDeleteProgram(id);
    glDeleteBuffers(1, &impl_->vbo);
    glDeleteTextures(1, &impl_->white);
    if (impl_->defaultProgram.id) glDeleteProgram(impl_->defaultProgram.id);
}

void GlBackend::beginFrame(int width, int height) {
    impl_->width = width;
    impl_->height = height;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
}

void GlBackend::clear(Color c) {
    // glClear honours the scissor, which would limit the clear to a rectangle.
    glDisable(GL_SCISSOR_TEST);
    // The surface holds premultiplied colour: red at half opacity, (1, 0, 0, 0.5), clears to (0.5,
    // 0, 0, 0.5).
    glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
    impl_->driver([] { glClear(GL_COLOR_BUFFER_BIT); });
}

void GlBackend::render(const DrawList& list) {
    Impl& m = *impl_;
    if (list.vertices.empty()) return;
    // Positions go to clip space here, so programs (the techniques' too) apply no matrix.
    float sx = 2.0f / float(list.width), sy = -2.0f / float(list.height);
    m.staging.resize(list.vertices.size());
    for (std::size_t i = 0; i < list.vertices.size(); ++i) {
        const DrawVertex& v = list.vertices[i];
        // In an 800 by 600 list, the point (400, 150) becomes (0, 0.5); the negative `sy` turns y
        // upwards, as GL expects.
        m.staging[i] = GlVertex{v.x * sx - 1.0f, v.y * sy + 1.0f, v.u, v.v, v.r, v.g, v.b, v.a};
    }
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    m.driver([&] {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.staging.size() * sizeof(GlVertex)), m.staging.data(),
                     GL_STREAM_DRAW);
    });
    glActiveTexture(GL_TEXTURE0);

    // These three remember the state set so far in this list. They start out unknown, so the first
    // command sets everything, whatever earlier code left in GL.
    const Program* bound = nullptr;
    std::optional<BlendState> blend;
    // The outer optional is empty while the state is unknown; the inner one is empty when
    // scissoring is off.
    std::optional<std::optional<PixelRect>> scissor;
    for (const DrawCommand& cmd : list.commands) {
        const DrawState& st = cmd.state;
        const Program* p = &m.defaultProgram;
        if (st.technique)
            if (const Program* tp = m.techniqueProgram(*st.technique, nullptr)) p = tp;
        if (p != bound) {
            m.bindProgram(*p);
            bound = p;
        }
        if (!blend || !(*blend == st.blend)) {
            if (st.blend.enabled) {
                glEnable(GL_BLEND);
                glBlendFunc(glFactor(st.blend.src), glFactor(st.blend.dst));
            } else {
                glDisable(GL_BLEND);
            }
            blend = st.blend;
        }
        if (!scissor || !(*scissor == st.scissor)) {
            if (st.scissor) {
                glEnable(GL_SCISSOR_TEST);
                const PixelRect& r = *st.scissor;
                // GL counts from the bottom edge: in a list 600 high, a rectangle at y = 50 with
                // height 100 starts at 600 - 150 = 450.
                glScissor(r.x, list.height - (r.y + r.h), r.w, r.h);
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            scissor = st.scissor;
        }
        if (st.texture && st.texture->ready())
            m.bindTexture(*st.texture, st.sampler);
        else
            glBindTexture(GL_TEXTURE_2D, m.white);
        // `first` and `count` are in vertices, not triangles or bytes.
        m.driver([&] { glDrawArrays(GL_TRIANGLES, GLint(cmd.first), GLsizei(cmd.count)); });
    }
    // Keeps the last command's rectangle from clipping whatever is drawn next.
    glDisable(GL_SCISSOR_TEST);
}

// Hands the queued commands to the driver without waiting for them to finish; presenting the frame
// is left to the caller.
void GlBackend::endFrame() {
    impl_->driver([] { glFlush(); });
}

void GlBackend::timeDriver(bool on) { impl_->timingDriver = on; }

// A running total that switching the timing off or on does not reset; for one frame's share,
// subtract an earlier reading.
double GlBackend::driverSeconds() const { return impl_->driverSeconds; }

// Building a technique ahead of time spares its first draw the compile; the result is the one
// render will use.
bool GlBackend::prepare(const Technique& technique, std::string* error) {
    return impl_->techniqueProgram(technique, error) != nullptr;
}

Image GlBackend::readPixels(bool straight) const {
    int w = impl_->width, h = impl_->height;
    Image img(w, h);
    std::vector<std::uint8_t> raw(std::size_t(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL returns the bottom row first, so rows are swapped: with h = 3, image row 0 comes from raw
    // row 2.
    for (int y = 0; y < h; ++y)
        std::memcpy(img.pixel(0, y), raw.data() + std::size_t(h - 1 - y) * w * 4, std::size_t(w) * 4);
    if (straight) unpremultiply(img);
    return img;
}

}  // namespace host
