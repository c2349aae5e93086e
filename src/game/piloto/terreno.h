// What the automatic player's movement model and route planner know of a room: its cells.
// The room's tile map answers through TerrenoMapa; the level checker's own grid answers the
// same questions, so that it judges a room by the player's own moves.
#pragma once

#include <string>

#include "nivel/mapa.h"

namespace piloto {

class Terreno {
public:
    virtual ~Terreno() = default;
    // "#" and "B", and any column outside the room; rows above and below it are open.
    virtual bool es_solido(Celda c) const = 0;
    virtual bool es_plataforma(Celda c) const = 0;  // one-way "="
    virtual std::string simbolo(Celda c) const = 0;  // "." outside the room
    virtual int ancho_px() const = 0;
    virtual int alto_px() const = 0;
};

class TerrenoMapa : public Terreno {
public:
    explicit TerrenoMapa(const Mapa* m = nullptr) : m_(m) {}
    void mapa(const Mapa* m) { m_ = m; }
    const Mapa* mapa() const { return m_; }
    bool es_solido(Celda c) const override { return m_ && m_->es_solido(c); }
    bool es_plataforma(Celda c) const override { return m_ && m_->es_plataforma(c); }
    std::string simbolo(Celda c) const override { return m_ ? m_->simbolo(c) : std::string("."); }
    int ancho_px() const override { return m_ ? m_->ancho_px() : 0; }
    int alto_px() const override { return m_ ? m_->alto_px() : 0; }

private:
    const Mapa* m_;
};

}  // namespace piloto
