#include "platform/render/WindowFramebuffer.h"

#include "platform/render/GL.h"

#include <cstring>

namespace at::gfx {

namespace {

GLint attachmentValue(GLenum attachment, GLenum name) {
  GLint v = 0;
  glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, name, &v);
  return v;
}

bool refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return false;
}

}  // namespace

bool contextIsGles() {
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return version && std::strncmp(version, "OpenGL ES", 9) == 0;
}

bool windowFramebufferTakesFrames(std::string* why) {
  const bool gles = contextIsGles();
  while (glGetError() != GL_NO_ERROR) {
  }  // earlier errors are not this query's
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  bool ok = false;
  if (!complete) {
    ok = refuse(why, "the context has no window framebuffer");
  } else {
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    const GLenum color = gles ? GL_BACK : GL_BACK_LEFT;
    if (samples != 0)
      ok = refuse(why, "the window framebuffer is multisampled");
    else if (attachmentValue(color, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE) == GL_NONE)
      ok = refuse(why, "the window framebuffer has no back buffer");
    else if (attachmentValue(color, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE) != 8 ||
             attachmentValue(color, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE) != 8 ||
             attachmentValue(color, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE) != 8)
      ok = refuse(why, "the window framebuffer's colour is not 8 bits a channel");
    // Desktop GL encodes sRGB only when asked (GL_FRAMEBUFFER_SRGB, never
    // enabled here); OpenGL ES always does on an sRGB surface.
    else if (gles && attachmentValue(color, GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING) != GL_LINEAR)
      ok = refuse(why, "the window framebuffer encodes sRGB");
    else
      ok = true;
  }
  // A query the driver did not like answers no rather than leaving an error behind.
  if (glGetError() != GL_NO_ERROR) ok = refuse(why, "the window framebuffer cannot be queried");
  return ok;
}

}  // namespace at::gfx
