// The program: the engine's application, then the game's services in their order (G, Snd and
// Fx before the root node), then the root node, which opens the first screen.
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "sonido/snd.h"
#include "sonido/sonido.h"

int main(int argc, char** argv) {
    eng::AppArgs args = eng::parse_app_args(std::vector<std::string>(argv + 1, argv + argc));
    const std::vector<std::string> propios = args.program;
    const bool sin_pantalla = args.headless;
    int codigo = 1;
    {
        eng::App app(std::move(args));
        if (!app.init(eng::AppConfig{})) return 1;
        G.iniciar(propios, sin_pantalla);
        instalar_sonido(app);
        eng::Node* raiz = app.tree().root();
        raiz->make_child<Efectos>();
        raiz->make_child<Main>(propios);
        codigo = app.run();
        // Pictures go before the renderer that made them, and the sound card before SDL.
        G.reiniciar();
        instalar_snd(nullptr);
    }
    return codigo;
}
