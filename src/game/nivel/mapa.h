// The room's tile map: the grid of cell codes read from a room record, the index of marks, the
// grid and ground queries everybody asks, the static collision of the room (merged solid boxes,
// two endless side walls, one-way platforms, one body per breakable block) and the blocks' state.
// Its drawing (chunks, atlas, liquid, margins) lives in mapa_dibujo.cpp.
//
// The map stands at the world origin, so its pixels are world pixels: cell (x, y) covers
// 32x..32x+32 and 32y..32y+32. Its bodies exist in the tree's physics world while the map is in
// a tree; a map loaded outside one answers every query and paints, and gets its bodies when it
// enters.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/physics/physics_types.h"
#include "engine/render/texture.h"
#include "nivel/lector_nivel.h"

namespace eng {
class PhysicsWorld;
}
class TrozoMapa;
class Bloque;

// A cell of the grid: column and row, (0, 0) at the top left.
struct Celda {
    int x = 0, y = 0;
    constexpr auto operator<=>(const Celda&) const = default;
};

// What the level's hit arbitration asks of everything in group "rompible": its box, and one hit
// from an attack moving in `dir` (+1 right, -1 left).
class Rompible {
public:
    virtual ~Rompible() = default;
    virtual eng::Rect2 caja() const = 0;
    virtual void romper(int dir) = 0;
};

// What the map asks of its level. A level that does not implement it drops no loot.
class NivelMapa {
public:
    virtual ~NivelMapa() = default;
    // Drops a pick-up of kind `que` at pos; an empty kind asks for random loot.
    virtual void soltar(eng::Vec2 pos, const std::string& que = "") = 0;
};

// A static body of the room as a node: the body is in the tree's physics world, owned by this
// node's id, while the node is inside a tree. Boxes are relative to the node's position.
class CuerpoMapa : public eng::Node2D {
public:
    CuerpoMapa(std::string nombre, uint32_t capa);
    ~CuerpoMapa() override;

    void agregar_caja(eng::Rect2 caja, bool un_sentido = false, float margen = eng::ONE_WAY_MARGIN);
    const std::vector<eng::ShapeDef>& cajas() const { return cajas_; }
    eng::BodyId cuerpo() const { return cuerpo_; }
    uint32_t capa() const { return capa_; }
    void set_capa(uint32_t capa);

protected:
    void _enter_tree() override;
    void _exit_tree() override;

private:
    void quitar_cuerpo();

    uint32_t capa_;
    std::vector<eng::ShapeDef> cajas_;
    eng::BodyId cuerpo_ = eng::NO_BODY;
    eng::PhysicsWorld* mundo_ = nullptr;
};

class Mapa : public eng::Node2D {
public:
    // ---- sizes and rules ----
    static constexpr int T = 32;
    static constexpr int GOLPES_BLOQUE = 2;
    static constexpr int VISTA_MAX = 896;  // narrower rooms (in pixels) get solid side margins
    static constexpr int TROZO = 10;       // chunk side in cells
    static constexpr int BLOQUE_TROZOS = 4; // chunks per side of a drawing block (culled as one)
    // Chunks holding textures at once; past it the ones drawn longest ago let theirs go (and
    // paint again if they come back into view). A view needs a few dozen at most.
    static constexpr int PRESUPUESTO_TROZOS = 64;
    static constexpr int SOBRA = 5;        // margin cells beside and below the room
    static constexpr int SOBRA_ARRIBA = 7; // margin rows above a narrow room
    static constexpr int Z_FRENTE = 11;    // liquid in front of the actors
    static constexpr double PASO_LIQUIDO = 0.42;
    static constexpr uint32_t CAPA_TERRENO = 1;
    static constexpr uint32_t CAPA_PLATAFORMAS = 2;
    static constexpr float ALTO_PLATAFORMA = 8.0f;
    static constexpr float MARGEN_PLATAFORMA = 2.0f;
    static constexpr float MURO_EXTRA = 2048.0f;  // side walls reach this far above and below

    // ---- cell codes ----
    static constexpr uint8_t C_AIRE = '.';
    static constexpr uint8_t C_SOLIDO = '#';
    static constexpr uint8_t C_PLATAFORMA = '=';
    static constexpr uint8_t C_PUAS = '^';
    static constexpr uint8_t C_LIQUIDO = '~';
    static constexpr uint8_t C_BLOQUE = 'B';
    static constexpr uint8_t C_ARGOLLA = 'o';
    static constexpr uint8_t C_PARED = ':';
    static constexpr uint8_t C_COLUMNA = '|';
    static constexpr uint8_t C_SALIDA = 'X';

    // ---- tiles of the atlas "tiles/<tema>.png": 16 tiles of 32 x 32 in two rows of eight ----
    static constexpr int TI_SUELO_A = 0, TI_SUELO_B = 1, TI_RELLENO_A = 2, TI_RELLENO_B = 3;
    static constexpr int TI_PROFUNDO = 4, TI_PLATAFORMA = 5, TI_PUAS = 6, TI_BLOQUE = 7;
    static constexpr int TI_PARED_A = 8, TI_PARED_B = 9, TI_COLUMNA = 10, TI_TECHO = 11;
    static constexpr int TI_LIQ_A = 12, TI_LIQ_B = 13, TI_LIQ_RELLENO = 14, TI_ARGOLLA = 15;
    static constexpr int ATLAS_ANCHO = 8 * T, ATLAS_ALTO = 2 * T;

    // ---- flat colours, used without an atlas (edge strips, cracks and glows always) ----
    static constexpr eng::Color COL_SUELO{0.36f, 0.25f, 0.2f};
    static constexpr eng::Color COL_PASTO{0.42f, 0.5f, 0.26f};
    static constexpr eng::Color COL_RELLENO{0.27f, 0.18f, 0.16f};
    static constexpr eng::Color COL_PROFUNDO{0.17f, 0.11f, 0.12f};
    static constexpr eng::Color COL_MADERA{0.55f, 0.36f, 0.2f};
    static constexpr eng::Color COL_PUAS{0.78f, 0.76f, 0.72f};
    static constexpr eng::Color COL_BLOQUE{0.56f, 0.47f, 0.38f};
    static constexpr eng::Color COL_PARED{0.2f, 0.16f, 0.22f};
    static constexpr eng::Color COL_COLUMNA{0.3f, 0.25f, 0.32f};
    static constexpr eng::Color COL_LIQUIDO{0.1f, 0.2f, 0.26f};
    static constexpr eng::Color COL_HIERRO{0.72f, 0.66f, 0.5f};
    static constexpr eng::Color COL_BORDE{0.03f, 0.02f, 0.05f, 0.55f};
    static constexpr eng::Color COL_SOMBRA{0.035f, 0.025f, 0.05f};

    // ---- public members ----
    int ancho = 0;  // cells
    int alto = 0;
    eng::Handle<eng::Node> nivel;  // the level; a NivelMapa when it drops loot
    std::string tema;
    std::map<std::string, std::string> attrs;
    std::map<std::string, std::string> leyenda;

    Mapa();
    ~Mapa() override;

    // The day's rooms from a level file (the reader's own operation, here for the level's ease).
    static std::vector<lector_nivel::Sala> leer_archivo(const std::string& ruta);

    // Loads a room record: grid, marks, collision and drawing. Loading again replaces it all.
    void cargar(const lector_nivel::Sala& sala, const std::string& tema_sala);

    // ---- grid and ground queries ----
    int ancho_px() const { return ancho * T; }
    int alto_px() const { return alto * T; }
    static Celda celda_de(eng::Vec2 p);
    static eng::Vec2 centro_celda(Celda c);
    static eng::Vec2 pies_celda(Celda c);  // bottom centre, where marked things stand
    std::string simbolo(Celda c) const;    // "." outside the room
    // Columns beside the room are solid at any height; above and below the room is open.
    bool es_solido(Celda c) const;
    bool es_solido_px(eng::Vec2 p) const { return es_solido(celda_de(p)); }
    bool es_plataforma(Celda c) const;
    // The top of the first ground straight below p (within max_dist), or +infinity.
    float suelo_bajo(eng::Vec2 p, float max_dist = 480.0f) const;
    // Cells holding a symbol, in reading order (fixed at load: a broken "B" stays listed).
    const std::vector<Celda>& celdas(std::string_view s) const;
    std::vector<eng::Vec2> marcas(std::string_view s) const;
    struct MarcaEnemigo {
        std::string tipo;
        eng::Vec2 pos;
    };
    // One record per digit cell, grouped by digit "1" to "9", each group in reading order.
    std::vector<MarcaEnemigo> marcas_enemigos() const;

    // ---- breakable blocks ----
    void agrietar(Celda c, int dir = 1);
    void romper(Celda c);
    bool agrietado(Celda c) const { return agrietados_.count(c) != 0; }
    Bloque* bloque(Celda c) const;  // null when none (or broken)

    // ---- state read by the level, the background and tests ----
    bool oscuro() const { return oscuro_; }
    bool lados_llenos() const { return lados_llenos_; }
    bool en_pared(Celda c) const { return pared_.count(c) != 0; }
    // Four-neighbour steps from a "#" cell to open room (1 to PROFUNDIDAD_MAX; 255 farther),
    // 0 for others.
    static constexpr uint8_t PROFUNDIDAD_MAX = 4;
    int profundidad(Celda c) const;
    const CuerpoMapa* cuerpo_solido() const { return solido_; }
    const CuerpoMapa* cuerpo_plataformas() const { return plataformas_; }

    // ---- drawing (mapa_dibujo.cpp) ----
    // The back chunk holding a cell, or null.
    TrozoMapa* trozo_de(Celda c) const;
    const std::vector<TrozoMapa*>& trozos() const { return trozos_; }
    const std::vector<TrozoMapa*>& frentes() const { return frentes_; }
    int fase_liquido() const { return fase_; }
    bool hay_atlas() const { return atlas_ != nullptr; }
    // The world pixel rows of [y0, y1) that the back chunks paint opaque in every column of
    // [x0, x1), as ordered ranges [desde, hasta) that neither touch nor overlap (into `filas`,
    // emptied first). Worked out from the cells and the rows of their tiles that are opaque
    // wall to wall, so that what is drawn behind the map can leave those rows out.
    void filas_opacas(int x0, int x1, int y0, int y1, std::vector<std::pair<int, int>>& filas) const;
    // The tile hash of a cell: picks tile variants so a room always looks the same.
    static int64_t hash_celda(int x, int y);

protected:
    void _process(double delta) override;

private:
    friend class TrozoMapa;
    friend class DibujoMapa;

    uint8_t codigo(int x, int y) const { return grid_[static_cast<size_t>(y) * ancho + x]; }
    bool dentro(int x, int y) const { return x >= 0 && y >= 0 && x < ancho && y < alto; }
    void _vaciar();
    void _indexar();
    void _medir_profundidad();
    void _crear_colisiones();
    void _crear_dibujo();
    void _redibujar(Celda c);
    void _cargar_atlas();
    // A chunk has just uploaded a texture: over the budget, the stalest ones are let go.
    void _subida(TrozoMapa* t);

    std::vector<uint8_t> grid_;
    std::vector<uint8_t> prof_;
    std::unordered_map<std::string, std::vector<Celda>> marcas_;
    std::set<Celda> pared_;
    std::map<Celda, Bloque*> bloques_;  // own children
    std::set<Celda> agrietados_;
    CuerpoMapa* solido_ = nullptr;       // own children
    CuerpoMapa* plataformas_ = nullptr;
    std::vector<TrozoMapa*> trozos_;  // back chunks, row of chunks by row of chunks
    std::vector<TrozoMapa*> frentes_;
    std::vector<TrozoMapa*> con_textura_;  // chunks that uploaded a texture, until let go
    int trozos_x_ = 0;
    eng::TexturePtr atlas_;
    // Per tile, its rows (bit r for row r) opaque across the whole tile; flat tiles are opaque.
    std::array<uint32_t, 16> filas_tile_{};
    bool oscuro_ = false;
    bool lados_llenos_ = false;
    int fase_ = 0;
    double reloj_liquido_ = 0.0;
};

// One breakable block: a static 32 x 32 body at its cell's centre, in group "rompible".
class Bloque : public CuerpoMapa, public Rompible {
public:
    eng::Handle<Mapa> mapa;
    Celda celda;
    int aguante = Mapa::GOLPES_BLOQUE;

    Bloque(Mapa* m, Celda c);
    eng::Rect2 caja() const override;
    // One hit: cracks while hits remain, breaks on the last.
    void romper(int dir) override;
};
