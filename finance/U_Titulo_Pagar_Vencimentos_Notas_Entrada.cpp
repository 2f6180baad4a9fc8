// The purchase-invoice tab's windows: the invoice's payables and the files of the invoice and its payables.
#include "finance/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"

#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Anexos.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Posiciona;

// Builds the grid and the query text only. The query is not opened here, as the invoice key is not
// known until the form is shown.
TF_Titulo_Pagar_Vencimentos_Notas_Entrada::TF_Titulo_Pagar_Vencimentos_Notas_Entrada(Component* AOwner)
    : TF_Single_Form5(AOwner, "F_Titulo_Pagar_Vencimentos_Notas_Entrada")
{
    Caption = "Vencimentos da Nota de Entrada";
    Width = 860;
    Height = 320;
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    Posiciona(DBGrid1, 4, 36, 840, 240);
    DBGrid1->ReadOnly = true;
    DBGrid1->SetDataSource(&DS_Vencimentos);
    DBGrid1->Columns = {{"DESCRICAO_ORIGEM", "Origem", 120},     {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                        {"CODIGO_ESPECIE", "Espécie", 50},       {"NUMERO_TITULO", "Número Título", 110},
                        {"DATA_EMISSAO", "Emissão", 80},         {"DATA_VENCIMENTO", "Vencimento", 80},
                        {"VALOR", "Valor", 90, TextAlign::Right}, {"VALOR_ABERTO", "Aberto", 90, TextAlign::Right},
                        {"VALOR_PAGO", "Liquidado", 90, TextAlign::Right}};
    // A title belongs to the invoice in one of two ways: through a row of VENCIMENTOS_NOTA, or by
    // its own invoice key when it has no such row. The link wins: a title keyed to invoice 10 but
    // linked to 11 is listed under 11 only. An unlisted origin code is shown as it is, and the
    // left join keeps titles without a kind.
    Q_Vencimentos.SQL().AddStrings(
        {"SELECT DECODE(T.ORIGEM, 'M', 'Notas de Entradas', 'T', 'Contatos', 'A', 'Adiantamentos', 'D', 'Outras Despesas',",
         "              'P', 'Previsões', 'C', 'Acadêmico', 'O', 'Conversão', 'L', 'Folha de Pagamento', T.ORIGEM)",
         "         DESCRICAO_ORIGEM,",
         "       T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE, T.NUMERO_TITULO,",
         "       T.DATA_EMISSAO, T.DATA_VENCIMENTO, T.VALOR,",
         "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_ABERTO,",
         "       TALVO_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(T.SEQUENCIAL_TITULO_PAGAR) VALOR_PAGO",
         "  FROM TALVO_FIN.TITULO_PAGAR T",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE (T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "        AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))",
         "    OR EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "                WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "                  AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         " ORDER BY T.DATA_EMISSAO, T.DATA_VENCIMENTO"});
    // The formats are set after each opening, on the fields of the opened result, rather than once
    // here where the query is still closed.
    Q_Vencimentos.AfterOpen = [](platform::db::Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_PAGO"})
            d.FieldByName(campo).DisplayFormat = ",0.00";
    };
}

// The body of a destructor runs before the members are destroyed, so the controls go while the
// query and the data source they use still exist.
TF_Titulo_Pagar_Vencimentos_Notas_Entrada::~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() { DestroyComponents(); }

// The caller must set pb_Sequencial_Nota_Entrada before showing the form. Each showing closes and
// opens the query again, so the same form can serve another invoice and shows current amounts.
void TF_Titulo_Pagar_Vencimentos_Notas_Entrada::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    Q_Vencimentos.Close();
    Q_Vencimentos.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Variant(pb_Sequencial_Nota_Entrada));
    Q_Vencimentos.Open();
}

namespace {

// A title attachment's row: kind 'T', "Título - " and the number.
constexpr const char* kAnexoTitulo =
    "SELECT 'T' TIPO, 'Título - ' || T.NUMERO_TITULO ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_TITULO_PAGAR_ANEXOS ID_ANEXO"
    "  FROM TALVO_FIN.TITULO_PAGAR_ANEXOS A"
    "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = A.SEQUENCIAL_TITULO_PAGAR";

}

TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(Component* AOwner)
    : TF_Single_Form(AOwner, "F_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada")
{
    Caption = "Titulo Pagar Detalhe Anexos Nota Entrada";
    Width = 760;
    Height = 320;
    cxGrid1 = new CxGrid(this, "cxGrid1", this);
    Posiciona(cxGrid1, 4, 36, 740, 240);
    cxGrid1DBTableView1 = cxGrid1->CreateView("cxGrid1DBTableView1");
    auto& v = *cxGrid1DBTableView1;
    v.SetDataSource(&DS_NotaEntradaAnexos);
    v.CreateColumn("cxGrid1DBTableView1ORIGEM", "ORIGEM", "Origem", 180)->Editing = false;
    v.CreateColumn("cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 300)->Editing = false;
    CxGridDBColumn* arquivo = v.CreateColumn("cxGrid1DBTableView1NOME_ARQUIVO", "NOME_ARQUIVO", "Arquivo", 240);
    arquivo->Properties.Kind = EditKind::ButtonEdit;
    // The file name cannot be typed over; the cell is an editor only to carry the button that
    // opens the file.
    arquivo->Properties.ReadOnly = true;
    arquivo->Properties.OnButtonClick = [this](CellEditor&, int) { AbreArquivo(); };
    // The same parameter name is used in all branches of the query, so AbreAnexos has a single
    // value to set.
    const std::string nota = ":SEQUENCIAL_NOTA_ENTRADA";
    // Joins the invoice's own files with those of its titles, found in three ways: by the title's
    // invoice key, through VENCIMENTOS_NOTA, and through a settlement that includes the invoice.
    // The first way is used only when the invoice has no VENCIMENTOS_NOTA row at all and the title
    // is in no settlement payment. The branches must keep the same columns in the same order, and
    // each piece after kAnexoTitulo must begin with a space, as that text ends without one.
    Q_NotaEntradaAnexos.SQL().SetStrings(std::vector<std::string>{
        "SELECT 'N' TIPO, 'Nota Entrada' ORIGEM, A.DESCRICAO, A.NOME_ARQUIVO, A.ID_NOTA_ENTRADA_ANEXOS ID_ANEXO",
         "  FROM TALVO_MAT.NOTA_ENTRADA_ANEXOS A WHERE A.SEQUENCIAL_NOTA_ENTRADA = " + nota,
         " UNION ALL ", kAnexoTitulo,
         " WHERE T.SEQUENCIAL_NOTA_ENTRADA = " + nota,
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V WHERE V.SEQUENCIAL_NOTA_ENTRADA = " + nota + ")",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_PEC.ACERTO_FORMA_PAGAMENTO F",
         "                    WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         " UNION ALL ", kAnexoTitulo,
         " WHERE EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "                WHERE V.SEQUENCIAL_NOTA_ENTRADA = " + nota,
         "                  AND V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
         " UNION ALL ", kAnexoTitulo,
         " WHERE EXISTS (SELECT 1 FROM TALVO_PEC.ACERTO AC",
         "                 JOIN TALVO_PEC.ACERTO_FORMA_PAGAMENTO F ON F.ID_ACERTO = AC.ID_ACERTO",
         "                 JOIN TALVO_PEC.ACERTO_NOTA_FISCAL NF ON NF.ID_ACERTO = AC.ID_ACERTO",
         "                WHERE F.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR",
         "                  AND NF.SEQUENCIAL_NOTA_ENTRADA = " + nota + ")"});
}

// As in the window above, the grid is destroyed before the query and data source members it is
// bound to.
TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() { DestroyComponents(); }

// Can be called again for another invoice: the query is closed, given the new key and reopened.
// Until the first call the grid has no rows and its button does nothing.
void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreAnexos(const Variant& SequencialNotaEntrada)
{
    Q_NotaEntradaAnexos.Close();
    Q_NotaEntradaAnexos.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(SequencialNotaEntrada);
    Q_NotaEntradaAnexos.Open();
}

void TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada::AbreArquivo()
{
    // The button can be pressed with the query closed or without rows, when there is no current
    // attachment to read.
    if (!Q_NotaEntradaAnexos.Active() || Q_NotaEntradaAnexos.IsEmpty())
        return;
    const Variant id = Q_NotaEntradaAnexos.FieldByName("ID_ANEXO").AsVariant();
    // ID_ANEXO comes from two tables, so the same number can stand for two different files. TIPO
    // tells which table and key column it belongs to; a new kind of row in the query needs its own
    // case here, or it would be looked up among the title attachments.
    if (Q_NotaEntradaAnexos.FieldByName("TIPO").AsString() == "N")
        U_Titulo_Pagar_Detalhe_Anexos::AbreAnexo("TALVO_MAT.NOTA_ENTRADA_ANEXOS", "ID_NOTA_ENTRADA_ANEXOS", id);
    else
        U_Titulo_Pagar_Detalhe_Anexos::AbreAnexo("TALVO_FIN.TITULO_PAGAR_ANEXOS", "ID_TITULO_PAGAR_ANEXOS", id);
}
