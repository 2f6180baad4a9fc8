#pragma once

namespace U_Impressao_Duplicata {

// The duplicata layouts' keys from the notes under key 1: the same notes under key 0 (the
// printer-file layouts read it whatever the company's branch) and their open titles under
// key 2 (the titles of the Brovenza layout).
void CompletaChaves();

}
