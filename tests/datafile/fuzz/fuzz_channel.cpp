// Fuzz target: arbitrary bytes from a peer on the single-instance channel.
// The running instance's side listens on a real Unix socket, as in the
// program, with a main window and a dialog owned by it on the headless
// screen. Each input is written by a connecting peer, which then stops
// writing; the server serves it as its message loops do (ServeChannel).
// Nothing may crash or hang, and nothing may change unless the bytes are
// exactly one well-formed request that the channel carries out: no message
// reaches the windows, no question reaches the program, the active window
// stays, and only such a request is answered.
//
// LIRABEL_FUZZ_WRITE_SEEDS=<folder> writes one well-formed request of each
// kind into the folder and ends (tests/datafile/fuzz/channel_seeds was made so).
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/process/channel.h"
#include "platform/window.h"
#include "platform/window/instance_hooks.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace platform;

namespace {

constexpr WCHAR CLASS_NAME[] = L"LirabelClass";
constexpr WCHAR TITLE[] = L"Lirabel";
constexpr size_t MAX_INPUT = 65536;  // well inside a Unix socket's buffer

std::string scratchFolder;
std::string socketPath;
HWND mainWindow = nullptr;
HWND dialogWindow = nullptr;

// What reached the program from the channel during one input.
struct Effects {
  int closes = 0;
  int cancels = 0;
  int queries = 0;
};
Effects effects;

[[noreturn]] void Fail(const char* what)
{
  std::fprintf(stderr, "fuzz_channel: %s\n", what);
  std::abort();
}

void RemoveScratchFolder()
{
  std::error_code ignored;
  std::filesystem::remove_all(scratchFolder, ignored);
}

// Records the two messages a peer may send and keeps the windows whatever comes.
LRESULT RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if (message == WM_CLOSE) {
    ++effects.closes;
    return 0;
  }
  if (message == WM_COMMAND) {
    ++effects.cancels;
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LONG RecordQuery(UINT)
{
  ++effects.queries;
  return 0;
}

std::uint64_t HandleValue(HWND window) { return reinterpret_cast<UINT_PTR>(window); }

bool IsOurWindow(std::uint64_t value) { return value == HandleValue(mainWindow) || value == HandleValue(dialogWindow); }

// The request the bytes are, when they are exactly one record of the current
// version; null otherwise.
const ChannelRequest* WholeRequest(const std::vector<char>& bytes)
{
  if (bytes.size() != sizeof(ChannelRequest)) return nullptr;
  const auto* request = reinterpret_cast<const ChannelRequest*>(bytes.data());
  return request->magic == CHANNEL_MAGIC && request->version == CHANNEL_VERSION ? request : nullptr;
}

// The messages the request may deliver to our windows: WM_CLOSE or IDCANCEL.
bool MaySendMessage(const ChannelRequest* request, UINT message, WPARAM wParam)
{
  return request != nullptr && request->kind == CHANNEL_WINDOW_CALL && request->call == REMOTE_SEND_MESSAGE &&
         IsOurWindow(request->window) && request->arguments[0] == message && request->arguments[1] == wParam &&
         request->arguments[2] == 0;
}

// Whether the request may change the active window: bringing one of ours
// forward, or a question that shows a dialog.
bool MayActivate(const ChannelRequest* request)
{
  if (request == nullptr) return false;
  if (request->kind == CHANNEL_QUERY) return (request->arguments[0] & INSTANCE_QUERY_SHOWS_WINDOW) != 0;
  return request->kind == CHANNEL_WINDOW_CALL && request->call == REMOTE_FOREGROUND && IsOurWindow(request->window);
}

int ConnectPeer()
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) Fail("cannot connect");
  return fd;
}

// Everything the server wrote back, once it has closed the connection.
std::vector<char> ReadAnswer(int fd)
{
  std::vector<char> answer;
  char buffer[4096];
  for (;;) {
    ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got <= 0) return answer;
    answer.insert(answer.end(), buffer, buffer + got);
  }
}

HWND MakeWindow(LPCWSTR title, DWORD style, HWND owner)
{
  HWND window =
      CreateWindowExW(0, CLASS_NAME, title, style | WS_VISIBLE, 0, 0, 240, 294, owner, nullptr, nullptr, nullptr);
  if (window == nullptr) Fail("cannot make the windows");
  return window;
}

void WriteSeed(const std::string& folder, const char* name, const ChannelRequest& request)
{
  std::FILE* file = std::fopen((folder + "/" + name).c_str(), "wb");
  if (file == nullptr || std::fwrite(&request, sizeof request, 1, file) != 1 || std::fclose(file) != 0)
    Fail("cannot write a seed");
}

// One well-formed request of each kind, for the corpus.
void WriteSeeds(const std::string& folder)
{
  auto base = [](std::uint16_t kind) {
    ChannelRequest request{};
    request.magic = CHANNEL_MAGIC;
    request.version = CHANNEL_VERSION;
    request.kind = kind;
    return request;
  };
  ChannelRequest find = base(CHANNEL_FIND_WINDOW);
  find.flags = CHANNEL_HAS_CLASS | CHANNEL_HAS_TITLE;
  std::strcpy(find.className, "LirabelClass");
  std::strcpy(find.windowName, "Lirabel");
  WriteSeed(folder, "find_window", find);
  WriteSeed(folder, "enum_windows", base(CHANNEL_ENUM_WINDOWS));
  struct Call {
    const char* name;
    RemoteWindowCall call;
    std::uint64_t a, b;
    HWND window;
  };
  const Call calls[] = {
      {"is_window", REMOTE_IS_WINDOW, 0, 0, mainWindow},
      {"get_style", REMOTE_GET_LONG, static_cast<std::uint64_t>(static_cast<std::int64_t>(GWL_EXSTYLE)), 0,
       dialogWindow},
      {"get_owner", REMOTE_GET_WINDOW, GW_OWNER, 0, dialogWindow},
      {"cancel_dialog", REMOTE_SEND_MESSAGE, WM_COMMAND, IDCANCEL, dialogWindow},
      {"close_main", REMOTE_SEND_MESSAGE, WM_CLOSE, 0, mainWindow},
      {"foreground", REMOTE_FOREGROUND, 1, 0, mainWindow},
      {"update", REMOTE_UPDATE, 0, 0, mainWindow},
  };
  for (const Call& call : calls) {
    ChannelRequest request = base(CHANNEL_WINDOW_CALL);
    request.call = call.call;
    request.window = HandleValue(call.window);
    request.arguments[0] = call.a;
    request.arguments[1] = call.b;
    WriteSeed(folder, call.name, request);
  }
  ChannelRequest query = base(CHANNEL_QUERY);
  query.arguments[0] = 1 | INSTANCE_QUERY_SHOWS_WINDOW;
  WriteSeed(folder, "query", query);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  PlatformUseHeadless();
  char folder[] = "/tmp/lirabel-fuzz-channel-XXXXXX";
  if (mkdtemp(folder) == nullptr) Fail("no scratch folder");
  scratchFolder = folder;
  std::atexit(RemoveScratchFolder);
  socketPath = scratchFolder + "/LirabelClass.sock";
  // The hooks as a named mutex installs them, so that the window calls and
  // SendMessageW behave as in the running program.
  InstallInstanceChannelHooks();
  if (!StartChannelServer(socketPath)) Fail("cannot listen");
  SetInstanceQueryHandler(RecordQuery);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = RecordingProc;
  windowClass.lpszClassName = CLASS_NAME;
  if (RegisterClassW(&windowClass) == 0) Fail("cannot register the class");
  mainWindow = MakeWindow(TITLE, WS_CLIPCHILDREN, nullptr);
  dialogWindow = MakeWindow(L"Dialog", WS_POPUP, mainWindow);
  SetForegroundWindow(dialogWindow);
  if (const char* seeds = std::getenv("LIRABEL_FUZZ_WRITE_SEEDS")) {
    WriteSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
  if (size > MAX_INPUT) return 0;
  std::vector<char> bytes(data, data + size);
  effects = {};
  HWND activeBefore = GetForegroundWindow();

  int peer = ConnectPeer();
  if (size > 0 && send(peer, bytes.data(), size, MSG_NOSIGNAL) != static_cast<ssize_t>(size)) Fail("short write");
  shutdown(peer, SHUT_WR);
  // The whole input is in the socket: one round of serving takes it in and
  // answers or drops it; a second finds nothing left.
  ServeChannel();
  ServeChannel();
  std::vector<char> answer = ReadAnswer(peer);
  close(peer);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
    DispatchMessageW(&message);

  const ChannelRequest* request = WholeRequest(bytes);
  if (!IsWindow(mainWindow) || !IsWindow(dialogWindow) || GetWindow(dialogWindow, GW_OWNER) != mainWindow)
    Fail("a window was lost");
  if (effects.closes > 1 || (effects.closes == 1 && !MaySendMessage(request, WM_CLOSE, 0)))
    Fail("WM_CLOSE reached a window without a request for it");
  if (effects.cancels > 1 || (effects.cancels == 1 && !MaySendMessage(request, WM_COMMAND, IDCANCEL)))
    Fail("WM_COMMAND reached a window without a request for IDCANCEL");
  if (effects.queries > 0 && (request == nullptr || request->kind != CHANNEL_QUERY || effects.queries > 1))
    Fail("a question reached the program without a request for it");
  if (GetForegroundWindow() != activeBefore) {
    if (!MayActivate(request)) Fail("the active window changed");
    SetForegroundWindow(activeBefore);
  }
  if (!answer.empty()) {
    const auto* reply = reinterpret_cast<const ChannelAnswer*>(answer.data());
    if (request == nullptr || answer.size() != sizeof(ChannelAnswer) || reply->magic != CHANNEL_MAGIC ||
        reply->kind != CHANNEL_ANSWER || reply->count > CHANNEL_MAX_WINDOWS)
      Fail("an answer to bytes that are no request, or a malformed answer");
  }
  return 0;
}
