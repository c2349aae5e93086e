// The sprite-strip animation node every animated fighter wears.
//
// It plays named animations taken from sprite strips (equal frames side by side in one row),
// each at its own rate, looping or stopping on its last entry. The picture is anchored at the
// feet (the middle of the frame's bottom edge) or at the frame's centre for fighters that fly,
// and mirrored to face left. Without a strip image it draws a flat placeholder figure with an
// eye on the side it faces, so a fighter without art stays visible and playable.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/render/texture.h"

// One row of an animation table.
struct FilaAnim {
    std::string tira;         // strip name; empty means no art
    double fps = 8.0;         // entries a second; 0 (or less) never advances
    bool bucle = true;        // wrap to the first entry, or stop on the last
    std::vector<int> frames;  // strip frames in play order; empty: every frame in order
};

// Animation name -> row, in order: the first row is the one that starts.
using TablaAnim = std::vector<std::pair<std::string, FilaAnim>>;

// The hit flash and warning tint a fighter paints over its picture: every pixel's colour is
// mixed toward `tinte` by `destello` (0 to 1) and keeps its opacity. Each fighter owns its own.
struct Destello {
    float destello = 0.0f;
    eng::Color tinte = eng::WHITE;
};

class Anim : public eng::Node2D {
public:
    static constexpr eng::Color COLOR_FALTA{1, 0, 1};
    static constexpr eng::Vec2 TAM_FALTA{24, 48};

    Anim();

    Destello material;

    void configurar(TablaAnim anims, bool pies = true, eng::Color color_falta = COLOR_FALTA,
                    eng::Vec2 tam_falta = TAM_FALTA);
    // Starts an animation; asking again for the one playing does nothing unless `reiniciar`
    // is set or the picture is frozen, so callers may ask every frame.
    void reproducir(const std::string& nombre, bool reiniciar = false);
    // Freezes the picture on entry i of the frame list (or strip frame i past its end).
    void fijar_cuadro(int i);
    // Faces left for a negative dir, right otherwise.
    void mirar(double dir);
    // The frame size: the strip's, or the placeholder's while the art is missing.
    eng::Vec2 tam_cuadro() const;
    // Leaves out the bottom `filas` rows of the picture (0: draws it whole), for a fighter still
    // under the floor it is climbing out of: the part below the floor line is not drawn.
    void ocultar_abajo(float filas) { oculto_abajo_ = std::max(0.0f, filas); }
    float oculto_abajo() const { return oculto_abajo_; }

    const TablaAnim& tabla() const { return tabla_; }
    const std::string& actual() const { return actual_; }
    bool terminada() const { return terminada_; }
    bool congelada() const { return congelada_; }
    bool falta_arte() const { return falta_; }
    bool mirando_izquierda() const { return espejo_; }
    // The frame-list index shown (the frozen index while frozen); cuadro_tira() is the strip
    // frame that index stands for.
    int cuadro() const { return posicion_; }
    int cuadro_tira() const { return cuadro_; }
    eng::Vec2 desplazamiento() const { return desplazamiento_; }  // top-left of the picture
    eng::Rect2 region() const { return region_; }              // texture rect shown
    const eng::TexturePtr& textura() const { return tex_; }     // the strip, null without art

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    void _cargar_tira(const std::string& nombre);
    void _mostrar(int k);
    void _figura_suplente(eng::Canvas& c) const;

    TablaAnim tabla_;
    bool pies_ = true;
    eng::Color color_falta_ = COLOR_FALTA;
    eng::Vec2 tam_falta_ = TAM_FALTA;

    std::string actual_;
    std::vector<int> lista_;
    int posicion_ = 0;
    double acumulado_ = 0.0;  // counted in entries
    double fps_ = 0.0;
    bool bucle_ = true;
    bool terminada_ = false;
    bool congelada_ = false;
    bool espejo_ = false;

    eng::TexturePtr tex_;
    int fw_ = 1, fh_ = 1, n_ = 1;
    bool falta_ = true;
    int cuadro_ = 0;
    eng::Vec2 desplazamiento_;
    eng::Rect2 region_;
    float oculto_abajo_ = 0.0f;
};
