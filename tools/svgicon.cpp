// Renders an SVG picture to a square PNG of the given size, for the desktop icons.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>

// Runs straight through: checks the arguments, loads the picture, draws it into an in-memory
// surface and writes that out, returning 2 for bad arguments and 1 when loading, drawing or
// writing fails.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: svgicon IN.svg SIZE OUT.png\n");
        return 2;
    }
    // atoi gives 0 for text such as "abc", so the range check rejects it too.
    const int size = std::atoi(argv[2]);
    if (size <= 0 || size > 4096) {
        std::fprintf(stderr, "svgicon: bad size '%s'\n", argv[2]);
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_file(argv[1], &error);
    if (!handle) {
        std::fprintf(stderr, "svgicon: %s\n", error ? error->message : "cannot read the picture");
        return 1;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    // Spans the whole surface, so the picture is scaled to the icon size.
    RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
    cairo_destroy(cr);
    // From here failures set rc instead of returning, so the releases below still run.
    int rc = 0;
    if (!drawn) {
        std::fprintf(stderr, "svgicon: %s\n", error ? error->message : "cannot draw the picture");
        rc = 1;
    } else if (cairo_surface_write_to_png(surface, argv[3]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "svgicon: cannot write %s\n", argv[3]);
        rc = 1;
    }
    cairo_surface_destroy(surface);
    g_object_unref(handle);
    if (error) g_error_free(error);
    return rc;
}
