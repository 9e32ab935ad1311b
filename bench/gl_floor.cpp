// The least memory any window of the game can have on this GL driver: a 1280x720 window with the
// game's context (the same hints, the driver's command thread on as the game asks for it), one
// small program, and for the given time a clear, one triangle and a swap per frame. At the end it
// prints its resident set and where it is, summed per mapping from /proc/self/smaps. Whatever a
// level uses above this figure is the game's (or the driver's work for the game's content).
//
//   xvfb-run -a build/release/bench/bench_gl_floor [--seconds 10] [--binary FILE]
//
// With --binary the program is taken from the driver's binary kept in FILE (written on the first
// run, compiled then): so the two runs show what compiling costs in memory besides the binary.
// Not a Google Benchmark: one process is one measurement (run it three times and take the median).

#include <epoxy/gl.h>
#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/window/gl_thread.h"

namespace {

constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";

constexpr const char* kFragment = R"(#version 330 core
out vec4 fragColor;
void main() { fragColor = vec4(0.9, 0.6, 0.2, 1.0); }
)";

unsigned compile(GLenum kind, const char* source) {
  unsigned s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  return s;
}

unsigned compiledProgram() {
  unsigned p = glCreateProgram();
  unsigned vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glProgramParameteri(p, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
  glLinkProgram(p);
  glDeleteShader(vs);
  glDeleteShader(fs);
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  return ok ? p : 0;
}

// The program from FILE (format, then the driver's bytes); 0 if there is none or it is refused.
unsigned programFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned format = 0;
  if (!in.read(reinterpret_cast<char*>(&format), sizeof format)) return 0;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  unsigned p = glCreateProgram();
  glProgramBinary(p, format, bytes.data(), static_cast<GLsizei>(bytes.size()));
  int ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) glDeleteProgram(p);
  return ok ? p : 0;
}

void saveProgram(unsigned p, const std::string& path) {
  int size = 0;
  glGetProgramiv(p, GL_PROGRAM_BINARY_LENGTH, &size);
  if (size <= 0) return;
  std::vector<char> bytes(static_cast<std::size_t>(size));
  unsigned format = 0;
  glGetProgramBinary(p, size, nullptr, &format, bytes.data());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&format), sizeof format);
  out.write(bytes.data(), size);
}

// Resident kB per mapping, the anonymous ones together, largest first.
void printResident() {
  std::ifstream smaps("/proc/self/smaps");
  std::map<std::string, long> byName;
  std::string line, name;
  long total = 0;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < line.find(' ')) {
      // "start-end perms offset dev inode   [path]"
      std::istringstream head(line);
      std::string range, perms, offset, dev, inode;
      head >> range >> perms >> offset >> dev >> inode;
      std::getline(head, name);
      name.erase(0, name.find_first_not_of(' '));
      if (name.empty()) name = "anonymous";
      if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    } else if (line.rfind("Rss:", 0) == 0) {
      const long kb = std::atol(line.c_str() + 4);
      byName[name] += kb;
      total += kb;
    }
  }
  std::vector<std::pair<long, std::string>> sorted;
  for (auto& [n, kb] : byName) sorted.emplace_back(kb, n);
  std::sort(sorted.rbegin(), sorted.rend());
  std::printf("VmRSS %.1f MB\n", total / 1024.0);
  for (auto& [kb, n] : sorted)
    if (kb >= 256) std::printf("  %7.1f MB  %s\n", kb / 1024.0, n.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 10;
  std::string binary;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--seconds")) seconds = std::atof(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--binary")) binary = argv[i + 1];
  }
  app::preferGlCommandThread();
  if (!glfwInit()) {
    std::fprintf(stderr, "bench_gl_floor: no display (run under xvfb-run)\n");
    return 1;
  }
  app::hintGameContext(true);
  GLFWwindow* window = glfwCreateWindow(1280, 720, "floor", nullptr, nullptr);
  if (!window) {
    std::fprintf(stderr, "bench_gl_floor: no OpenGL 3.3 context\n");
    return 1;
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(0);

  unsigned program = binary.empty() ? 0 : programFromFile(binary);
  const bool fromBinary = program != 0;
  if (!program) program = compiledProgram();
  if (!program) {
    std::fprintf(stderr, "bench_gl_floor: the program did not link\n");
    return 1;
  }
  if (!binary.empty() && !fromBinary) saveProgram(program, binary);

  const float triangle[] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
  unsigned vao = 0, vbo = 0;
  glGenVertexArrays(1, &vao);
  glBindVertexArray(vao);
  glGenBuffers(1, &vbo);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long frames = 0;
  while (std::chrono::steady_clock::now() < end && !glfwWindowShouldClose(window)) {
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glfwSwapBuffers(window);
    glfwPollEvents();
    ++frames;
  }
  glFinish();
  std::printf("%ld frames, program %s, renderer %s\n", frames, fromBinary ? "from its binary" : "compiled",
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  printResident();
  glDeleteBuffers(1, &vbo);
  glDeleteVertexArrays(1, &vao);
  glDeleteProgram(program);
  glfwDestroyWindow(window);
  glfwTerminate();
  return 0;
}
