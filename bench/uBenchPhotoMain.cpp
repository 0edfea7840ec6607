// bench_photo FILE: writes the benchmarks' 6000 x 4000 JPEG photo, for the
// comparisons with other programs in bench/peers.sh.
#include <exception>
#include <iostream>

#include "bench/uBenchPhoto.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: bench_photo FILE.jpg\n";
        return 1;
    }
    try {
        qr::bench::WriteJpeg(qr::bench::MakePicture(), argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "bench_photo: " << e.what() << "\n";
        return 1;
    }
}
