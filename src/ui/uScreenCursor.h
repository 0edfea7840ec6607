#pragma once
// The hourglass for the whole application while a long command runs. When
// the outermost one ends, on every path (exceptions included), the cursor is
// the default arrow again, whatever it was before.
namespace qr {

class TScreenCursor {
public:
    TScreenCursor();
    ~TScreenCursor();
    TScreenCursor(const TScreenCursor&) = delete;
    TScreenCursor& operator=(const TScreenCursor&) = delete;

    // How many are alive, for tests.
    static int Depth();
};

}  // namespace qr
