// The fiscal-document console's "Certificados": the print-parameter form for the note on the
// current row of the console's selection.
#include "edoc/U_eDoc.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

NotaOrigem U_Rel_Nota_Avulsa_Certificado_Inspecao::NotaDaSelecao(TF_eDoc& Console)
{
    platform::db::Query& s = Console.Q_NFeSelecionada;
    NotaOrigem nota;
    nota.SEQUENCIAL_NOTA_SAIDA = s.FieldByName("SEQUENCIAL_NOTA").AsFloat();
    nota.NOTA_SAIDA = s.FieldByName("NUMERO_DOCUMENTO").AsFloat();
    nota.CODIGO_EMPRESA = s.FieldByName("CODIGO_EMPRESA").AsFloat();
    nota.CIDADE = s.FieldByName("CIDADE").AsString();
    nota.NOME_EMPRESA = s.FieldByName("NOME_EMPRESA").AsString();
    return nota;
}

namespace {

const bool kInstalado = [] {
    MostraCertificadoEDoc = [](TF_eDoc& Console) {
        U_Rel_Nota_Avulsa_Certificado_Inspecao::MostraCertificado(
            U_Rel_Nota_Avulsa_Certificado_Inspecao::NotaDaSelecao(Console));
    };
    return true;
}();

}
