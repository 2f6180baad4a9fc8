#pragma once

namespace U_Impressao_Duplicata {

// The open titles of the notes under key 1 put under key 2, where the Brovenza duplicata layout
// reads the titles it prints.
void CompletaChaves();

}
