#pragma once
// Small helpers for GL programs, shared by the 3D and the UI passes. Include
// only from the renderer's .cpp files (it pulls in epoxy).

#include <epoxy/gl.h>

#include <string>

namespace kestrel::gl {

// The version line both desktop GL 3.3 core and GLES 3.00 accept, chosen at
// run time from the context.
const char* versionHeader();

// Compiles and links a program from vertex and fragment source (without the
// version line). 0 with the driver's log in `error` on failure.
GLuint buildProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace kestrel::gl
