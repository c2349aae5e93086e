// The typewriter: reveals already wrapped lines character by character, pausing after
// punctuation and clicking as it types. Screens hold one per text box and call avanzar()
// every frame; counts are code points, never bytes.
#pragma once

#include <string>
#include <vector>

namespace Ui {

class Maquina {
public:
    static constexpr double VEL = 46.0;         // characters a second
    static constexpr double PAUSA_PUNTO = 0.14;  // after . ! ? :
    static constexpr double PAUSA_COMA = 0.06;   // after , ;

    std::vector<std::string> lineas;
    int total = 0;          // characters of all lines together
    double vistos = 0.0;    // characters revealed so far
    double vel = VEL;
    bool sonido = true;

    // Loads new lines and starts over; `vel` and `sonido` stay as they were.
    void fijar(std::vector<std::string> nuevas);
    bool completa() const;
    // Shows the rest at once (without a click).
    void completar();
    // One frame of reveal.
    void avanzar(double dt);
    // The revealed part of line i ("" for a line out of range).
    std::string parcial(int i) const;

    // Groups of three characters already clicked.
    int clics() const { return clics_; }

private:
    char32_t _caracter(int indice) const;

    std::vector<std::u32string> cps_;  // the lines decoded, for indexing by code point
    double pausa_ = 0.0;
    int clics_ = 0;
};

}  // namespace Ui
