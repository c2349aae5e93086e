// Golden-image rules shared by every test that compares a picture with a reviewed reference.
// - A golden is only ever written by an explicit regeneration run (EVA_REGENERAR_GOLDEN=1);
//   a normal run never writes one, so an unreviewed picture can't become the reference.
// - A missing golden is a failure, every run.
// - The picture of a mismatch goes to the build folder, never into the source tree.
// - Under CI (the CI variable set) a golden test that cannot run is a failure, not a skip.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "comun/diferencia_imagen.h"
#include "engine/render/image.h"

namespace golden {

inline bool regenerar() {
    const char* v = std::getenv("EVA_REGENERAR_GOLDEN");
    return v && std::string(v) == "1";
}

inline bool en_ci() {
    const char* v = std::getenv("CI");
    return v && *v && std::string(v) != "0" && std::string(v) != "false";
}

// Where a mismatching picture is left for review.
inline std::string ruta_nueva(const std::string& nombre) {
    const std::string dir = std::string(EVA_BINARY_DIR) + "/golden_nuevos/";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir + nombre + ".new.png";
}

// Compares `got` with <dir>/<nombre>.png: a pixel counts as different when a channel is off by
// more than `tolerancia`; more than `max_malos` of them is a mismatch.
inline ::testing::AssertionResult comparar(const eng::Image& got, const std::string& dir, const std::string& nombre,
                                           int tolerancia, long max_malos) {
    const std::string ruta = dir + "/" + nombre + ".png";
    if (got.empty()) return ::testing::AssertionFailure() << "nothing was drawn for " << nombre;
    if (regenerar()) {
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        if (!got.save_png(ruta)) return ::testing::AssertionFailure() << "cannot write " << ruta;
        std::fprintf(stderr, "golden %s written: review it before committing\n", ruta.c_str());
        return ::testing::AssertionSuccess();
    }
    if (!std::filesystem::exists(ruta))
        return ::testing::AssertionFailure() << "no golden image " << ruta
                                             << " (EVA_REGENERAR_GOLDEN=1 writes it for review)";
    const eng::Image want = eng::Image::load_png(ruta);
    const std::string nueva = ruta_nueva(nombre);
    if (want.width() != got.width() || want.height() != got.height()) {
        got.save_png(nueva);
        return ::testing::AssertionFailure() << nombre << ": size " << got.width() << "x" << got.height()
                                             << " differs from the golden's " << want.width() << "x" << want.height()
                                             << "; see " << nueva;
    }
    const Diferencia d = diferencia(got, want, tolerancia);
    if (d.malos > max_malos) {
        got.save_png(nueva);
        return ::testing::AssertionFailure() << d.malos << " pixels of " << nombre
                                             << " differ from the golden (worst by " << d.peor << "); see " << nueva;
    }
    std::error_code ec;
    std::filesystem::remove(nueva, ec);
    return ::testing::AssertionSuccess();
}

}  // namespace golden

// A golden test whose renderer or font is missing skips on a developer's machine and fails
// under CI, where everything it needs is installed.
#define EVA_SALTAR_GOLDEN_SI(cond, motivo)                                   \
    do {                                                                     \
        if (cond) {                                                          \
            if (::golden::en_ci()) FAIL() << (motivo) << " (under CI this is a failure)"; \
            GTEST_SKIP() << (motivo);                                        \
        }                                                                    \
    } while (0)
