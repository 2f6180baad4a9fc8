#include "printouts/U_Nota_Faturada_Impressao.h"

#include "core/U_Preview.h"

namespace {

void Linhas(platform::db::Query& Q, std::initializer_list<const char*> Texto)
{
    for (const char* linha : Texto)
        Q.SQL().Add(linha);
}

void Desenho(platform::print::TRDprint& P, int Linhas, int Colunas, platform::print::LinesPerInch Lpp,
             platform::print::DefaultPitch Pitch)
{
    P.TamanhoQteLinhas = Linhas;
    P.TamanhoQteColunas = Colunas;
    P.TamanhoQteLPP = Lpp;
    P.FonteTamanhoPadrao = Pitch;
}

// The note's titles: those of its order that belong to it or to no note.
constexpr const char* kTitulosDaNota =
    "     WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido"
    "       AND (SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida OR SEQUENCIAL_NOTA_SAIDA IS NULL)";

}

TNotaFaturadaImpressao::TNotaFaturadaImpressao(platform::component::Component* AOwner)
    : Component(AOwner, "NotaFaturadaImpressao"),
      RDprint(U_Preview::PrintUiPadrao()),
      RDprint1(U_Preview::PrintUiPadrao()),
      RDprint4(U_Preview::PrintUiPadrao())
{
    using namespace platform::print;
    Desenho(RDprint, 72, 170, Seis, S20cpp);
    Desenho(RDprint1, 64, 80, Oito, S17cpp);
    Desenho(RDprint4, 66, 80, Seis, S10cpp);
    Linhas(Q_Item_Nota,
           {"SELECT /*PRG#4492*/ P.CODIGO_PRODUTO,",
            "       SUBSTR(DECODE(C.UF, 'EX', P.DESCRICAO_EXPORTACAO, P.DESCRICAO_FATURAMENTO), 1, 50) DESCRICAO,",
            "       (SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
            "         WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO) PESO_LIQUIDO,",
            "       I.SITUACAO_TRIBUTARIA_ICMS CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA,",
            "       I.QUANTIDADE, I.VALOR_UNITARIO,",
            "       ROUND(NVL((SELECT SUM(L.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L",
            "                   WHERE L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO), 0) * I.VALOR_UNITARIO, 2) TOTAL_ITEM,",
            "       I.ALIQUOTA_ICMS_NFE ALIQUOTA_ICMS, NULL TIPO_FRETE",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
            "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
            "  LEFT JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
            " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"});
    Linhas(Q_PesoNota,
           {"SELECT /*PRG#4492*/ SUM(L.PESO) PESO_LIQUIDO, SUM(L.PESO) PESO_BRUTO",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L ON L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA"});
    Linhas(Q_Fatura,
           {"SELECT /*PRG#4492*/ T.NUMERO_TITULO,",
            "       DECODE(E.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO) DATA_VENCIMENTO,",
            "       T.VALOR",
            "  FROM TALVO_FIN.TITULO_RECEBER T",
            "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
            "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
            " WHERE T.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO",
            "   AND (T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA OR T.SEQUENCIAL_NOTA_SAIDA IS NULL)"});
    const std::string renumera = std::string("  UPDATE TALVO_FIN.TITULO_RECEBER")
                                 + "     SET NUMERO_TITULO = :nota || SUBSTR(NUMERO_TITULO, TALVO.POS(NUMERO_TITULO, '-'))"
                                 + kTitulosDaNota;
    Q_Atualiza_Nota.SQL().Add("BEGIN");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', SERIE = '1', NOTA_SAIDA = :nota"
                              "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE"
                              "   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;");
    Q_Atualiza_Nota.SQL().Add(renumera + "       AND NVL(TITULO_ADIANTAMENTO, 0) = 0;");
    Q_Atualiza_Nota.SQL().Add("  UPDATE TALVO_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :nota"
                              "   WHERE CODIGO_EMPRESA = :empresa;");
    Q_Atualiza_Nota.SQL().Add("  COMMIT;");
    Q_Atualiza_Nota.SQL().Add("END;");
}

namespace U_Nota_Faturada_Impressao {

TNotaFaturadaImpressao& Impressao(TF_Nota_Faturada& Form)
{
    if (auto* feita = dynamic_cast<TNotaFaturadaImpressao*>(Form.FindComponent("NotaFaturadaImpressao")))
        return *feita;
    return *platform::component::Create<TNotaFaturadaImpressao>(&Form);
}

}
