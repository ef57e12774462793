// The floor of a start, the baseline of bench_app_startup: what any program
// on the program's stack pays before its first frame is on the screen. An
// SDL2 window of the program's size, with the software framebuffer and
// renderer the program asks for; one 240 x 320 frame drawn by Cairo, with a
// few lines of Pango text in the program's font; the frame presented, the
// window shown. Then it writes "frame" on standard output, as the program
// does with --test-report-frames, and waits to be ended.
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>

#include <unistd.h>

namespace {

constexpr int WIDTH = 240;
constexpr int HEIGHT = 320;

// The largest whole factor that fits the display, as the program chooses it.
int Scale()
{
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
  return std::clamp(std::min((usable.w - 16) / WIDTH, (usable.h - 48) / HEIGHT), 1, 6);
}

void DrawFrame(cairo_surface_t* frame)
{
  cairo_t* cr = cairo_create(frame);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Condensed 8");
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, "March 2004\nMo Tu We Th Fr Sa Su\n1 2 3 4 5 6 7\n8 9 10 11 12 13 14", -1);
  cairo_move_to(cr, 4, 30);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_flush(frame);
}

}  // namespace

int main()
{
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  const int scale = Scale();
  SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, WIDTH * scale,
                                        HEIGHT * scale, SDL_WINDOW_HIDDEN);
  SDL_Renderer* renderer = window != nullptr ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) return 1;
  SDL_RenderSetLogicalSize(renderer, WIDTH, HEIGHT);
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, WIDTH, HEIGHT);
  cairo_surface_t* frame = cairo_image_surface_create(CAIRO_FORMAT_RGB24, WIDTH, HEIGHT);
  DrawFrame(frame);
  SDL_UpdateTexture(texture, nullptr, cairo_image_surface_get_data(frame), cairo_image_surface_get_stride(frame));
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
  SDL_ShowWindow(window);
  if (write(STDOUT_FILENO, "frame\n", 6) != 6) return 1;
  for (;;)
    pause();
}
