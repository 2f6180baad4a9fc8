/*
 * Builds the divergence report once, in the form's constructor, and runs it on demand. The
 * constructor sets the SQL and lays out header, detail and footer by column name, with the
 * pipeline member feeding query rows to the report. Each print then reopens the query, reloads the
 * logo and hands the report to the preview window. Layout and query are tied only by the column
 * aliases, so renaming one means changing both.
 */
#include "finance/U_Rel_DivergenciaHomologacao.h"

#include "core/U_Preview.h"
#include "core/U_TALVO.h"

namespace r = platform::report;
using namespace platform::ui;

TF_Rel_DivergenciaHomologacao::TF_Rel_DivergenciaHomologacao(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Divergências Homologação Boleto";
    // The inner joins drop a divergence without its account, title or company, while the left
    // joins keep one that lacks agency, bank or charge type. In that case the text just loses its
    // name: bank 1 without a match shows as "1 - ".
    Q_DivergenciaHomologacaoBoleto.SQL().AddStrings(
        {"SELECT '(' || LPAD(T.CODIGO_EMPRESA, 2, '0') || ')' || E.RAZAO_SOCIAL RAZAO_SOCIAL,",
         "       T.CODIGO_BANCO || ' - ' || B.NOME BANCO_DESCRICAO,",
         "       A.CODIGO_AGENCIA || ' - ' || A.NOME AGENCIA_DESCRICAO,",
         "       C.NUMERO_CONTA || '-' || C.DIGITO || ' - ' || C.NOME CONTA_DESCRICAO,",
         "       EC.ID_ESPECIE_COBRANCA || ' - ' || EC.DESCRICAO ESPECIE_COBRANCA_DESCRICAO,",
         "       D.CAMPO_ALTERADO, D.VALOR_ANTIGO, D.VALOR_NOVO",
         "  FROM TALVO_FIN.DIVERGENCIA_HOMOLOGACAO_BOLETO D",
         "  JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = D.SEQUENCIAL_CONTA_CORRENTE",
         "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = D.ID_ESPECIE_COBRANCA",
         "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         " ORDER BY D.CAMPO_ALTERADO"});

    auto& R = ppR_DivergenciaHomologacao;
    R.page = r::PageSetup::Custom(215.9, 279.4);
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 6.35;
    R.data = &ppDBDivergencia;
    R.page_header.height = 52;
    auto& logo = R.page_header.Add(r::Image(0, 0, 40, 18));
    logo.name = "ppImageLogo";
    auto& titulo = R.page_header.Add(r::Label(45, 4, 150, 8, "Divergências Homologação Boleto"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    const std::pair<const char*, const char*> cabecalho[] = {{"Empresa:", "RAZAO_SOCIAL"},
                                                             {"Banco:", "BANCO_DESCRICAO"},
                                                             {"Agência:", "AGENCIA_DESCRICAO"},
                                                             {"Conta Corrente:", "CONTA_DESCRICAO"},
                                                             {"Espécie Cobrança:", "ESPECIE_COBRANCA_DESCRICAO"}};
    // Five rows of 5.5 from 20 put the last at 42, ending at 47 where the column headings start.
    // Those end at 52, the header height, so another row needs all three changed.
    double topo = 20;
    for (const auto& [legenda, campo] : cabecalho) {
        R.page_header.Add(r::Label(0, topo, 32, 5, legenda)).font.bold = true;
        R.page_header.Add(r::DBText(33, topo, 168, 5, campo));
        topo += 5.5;
    }
    for (const auto& [esquerda, legenda] : {std::pair{0.0, "Campo Alterado"}, std::pair{70.0, "Valor Antigo"},
                                            std::pair{136.0, "Valor Novo"}})
        R.page_header.Add(r::Label(esquerda, 47, 64, 5, legenda)).font.bold = true;
    R.detail.height = 6;
    // These left edges repeat those of the headings above and must move with them.
    for (const auto& [esquerda, campo] : {std::pair{0.0, "CAMPO_ALTERADO"}, std::pair{70.0, "VALOR_ANTIGO"},
                                          std::pair{136.0, "VALOR_NOVO"}}) {
        auto& e = R.detail.Add(r::Memo(esquerda, 0.5, 64, 5, ""));
        e.field = campo;
        // Stretching with word wrap lets a long old or new value grow downwards instead of being
        // cut at 64 wide.
        e.stretch = true;
        e.word_wrap = true;
    }
    R.page_footer.height = 8;
    R.page_footer.Add(r::Label(0, 1, 40, 5, "CORVINEL Software"));
    R.page_footer.Add(r::Label(45, 1, 70, 5, "Usuário: " + U_TALVO::UsuarioAtual()));
    R.page_footer.Add(r::Label(118, 1, 16, 5, "Emissão:"));
    R.page_footer.Add(r::SystemData(134, 1, 34, 5, r::SystemKind::DateTime)).display_format = "dd/mm/yyyy h:nn";
    R.page_footer.Add(r::SystemData(170, 1, 14, 5, r::SystemKind::PageNumber));
    R.page_footer.Add(r::SystemData(186, 1, 14, 5, r::SystemKind::PageCount));
}

TF_Rel_DivergenciaHomologacao::~TF_Rel_DivergenciaHomologacao() { DestroyComponents(); }

void TF_Rel_DivergenciaHomologacao::Pr_ImprimeDivergenciaHomologacao()
{
    // Closes the query on every way out, exceptions included. Being declared before the preview,
    // it is destroyed after it, so the data stays open as long as the preview exists.
    struct Fecha {
        platform::db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{Q_DivergenciaHomologacaoBoleto};
    Q_DivergenciaHomologacaoBoleto.Close();
    Q_DivergenciaHomologacaoBoleto.Open();
    auto& logo = ppR_DivergenciaHomologacao.page_header.Find("ppImageLogo");
    // The report outlives a single call, so without this a failed load would show the logo of the
    // previous print.
    logo.image_data.clear();
    try {
        if (const auto imagem = U_TALVO::LogotipoEmpresa())
            logo.image_data.assign(imagem->begin(), imagem->end());
    } catch (const std::exception&) {
        // the report goes without the logo
    }
    // Covers a missing logo, an empty one and a failed load alike.
    logo.visible = !logo.image_data.empty();
    const Owned<TF_Preview> preview(Create<TF_Preview>(this));
    preview->Execute(ppR_DivergenciaHomologacao);
}
