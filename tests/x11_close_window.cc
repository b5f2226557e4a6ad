// x11_close_window WINDOW: asks an X window to close as a window manager's
// close button does, with a WM_DELETE_WINDOW message. The desktop tests
// run without a window manager.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Interns the name with only_if_exists set to 0, so the server creates the atom when it is new; if
// no reply arrives, the result is XCB_ATOM_NONE.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection,
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)),
                      name),
      nullptr);
  xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: x11_close_window WINDOW_ID\n", stderr);
    return 2;
  }
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fputs("x11_close_window: cannot open the display\n", stderr);
    return 2;
  }
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  // Format 32 makes the data words 32 bits wide, so they can hold the atom and the timestamp.
  event.format = 32;
  // Base 0 accepts the window id as decimal or as 0x-prefixed hex.
  event.window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
  event.type = Atom(connection, "WM_PROTOCOLS");
  event.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  xcb_void_cookie_t sent = xcb_send_event_checked(
      connection, 0, event.window, XCB_EVENT_MASK_NO_EVENT,
      reinterpret_cast<const char*>(&event));
  // The checked send lets xcb_request_check wait for the server's answer, so a bad window id shows
  // up here as an error before the disconnect.
  xcb_generic_error_t* error = xcb_request_check(connection, sent);
  xcb_disconnect(connection);
  if (error != nullptr) {
    std::free(error);
    std::fputs("x11_close_window: no such window\n", stderr);
    return 1;
  }
  return 0;
}
