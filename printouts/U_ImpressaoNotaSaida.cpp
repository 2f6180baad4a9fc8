/*
 * Prints outgoing invoices and, where the variant calls for it, records them as printed. Executa
 * selects the notes, opens a print job for the whole run or for one note, and for each note saves
 * the rows about to change, settles its number, prints its page through the caller's function and
 * writes its update. The Nota methods give the page its values from shared queries, so order
 * matters: items come before parameters and freight, and those before the totals boxes. If the
 * printer refuses a job, the saved values are written back.
 */
#include "printouts/U_ImpressaoNotaSaida.h"

#include "core/U_DataModule_Library.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "printouts/KitImpressao.h"

#include <stdexcept>

namespace U_ImpressaoNotaSaida {

using platform::db::Query;
using platform::print::TRDprint;
using namespace platform::text;

std::string Nota::Texto(const char* Campo) const { return Q().FieldByName(Campo).AsString(); }

double Nota::Numero(const char* Campo) const { return Q().FieldByName(Campo).AsFloat(); }

// Valid once ImprimeNota has settled the number, which it does before the page; the running number
// is advanced only after the page returns.
std::string Nota::NumeroFormulario() const
{
    return KitImpressao::TextoNumeroFormulario(F.numero_nota_inicial, V.seis_digitos);
}

int Nota::AbreItens()
{
    I.Q_Item_Nota.Close();
    // The replaced text stays in the query for the notes that follow. Under other methods, or with
    // no method C statement, the query runs with the text it already holds.
    if (calculo_faturamento == "METODO_E" && !I.sql_Item_Nota_MetodoC.empty())
        I.Q_Item_Nota.SQL().SetText(I.sql_Item_Nota_MetodoC);
    return AbreItens(I.Q_Item_Nota.SQL().Text());
}

// The statement must have a parameter named sequencial_nota_saida. The query stays open on its
// first row, and methods that read it later see whichever row is current by then.
int Nota::AbreItens(const std::string& Sql)
{
    I.Q_Item_Nota.Close();
    I.Q_Item_Nota.SQL().SetText(Sql);
    I.Q_Item_Nota.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    I.Q_Item_Nota.Open();
    I.Q_Item_Nota.First();
    return I.Q_Item_Nota.RecordCount();
}

Query& Nota::AbreObservacao()
{
    // A count above zero in either check query selects the Zidovuve statement. Both are read as
    // they stand, so they must already be open for this note.
    const bool zidovuve = F.Q_VerificaZidovuve.FieldByName("quantidade").AsFloat() > 0 ||
                          F.Q_VerificaDistribuicao.FieldByName("Quantidade").AsFloat() > 0;
    return AbreObservacao(zidovuve ? I.sql_ObservacaoZidovuve : I.sql_Observacao_MetodoC);
}

Query& Nota::AbreObservacao(const std::string& texto)
{
    I.Q_Observacao.Close();
    I.Q_Observacao.SQL().Clear();
    // The old query is closed and cleared before this test, so a missing statement cannot leave
    // the previous note's observation open to be printed.
    if (texto.empty())
        throw std::runtime_error(kSemObservacao);
    I.Q_Observacao.SQL().SetText(texto);
    I.Q_Observacao.ParamByName("sequencial_nota_saida").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    I.Q_Observacao.Open();
    return I.Q_Observacao;
}

// Leaves the observation query open at its end; code that wants to read the rows again must first
// go back to the first one.
std::vector<std::string> Nota::LinhasObservacao()
{
    AbreObservacao();
    // Each row wrapped on its own: the next one starts on a line of its own.
    std::vector<std::string> linhas;
    for (I.Q_Observacao.First(); !I.Q_Observacao.Eof(); I.Q_Observacao.Next()) {
        const std::vector<std::string> linha = KitImpressao::QuebraTexto(
            U_TALVO::JuntaLinhas(I.Q_Observacao.FieldByName("observacao").AsString()), KitImpressao::kLarguraObservacao);
        linhas.insert(linhas.end(), linha.begin(), linha.end());
    }
    return linhas;
}

std::vector<std::string> Nota::LinhasCorpo() const
{
    if (Q().FieldByName("OBSERVACOES_CORPO").IsNull())
        return {};
    return KitImpressao::QuebraTexto(U_TALVO::JuntaLinhas(Texto("OBSERVACOES_CORPO")), KitImpressao::kLarguraObservacao);
}

// Must run after the items are opened, because the freight type comes from them, and before
// CaixaFrete and LinhaSelo, which read the company's parameters.
void Nota::AbreParametros()
{
    F.Q_Parametros.Close();
    F.Q_Parametros.ParamByName("codigo_empresa").SetValue(U_TALVO::EmpresaAtual());
    F.Q_Parametros.Open();
    // The freight price of the freight type of the item query's current (last) row; an item
    // text without freight types finds none.
    const platform::db::Field* tipo =
        I.Q_Item_Nota.Active() && !I.Q_Item_Nota.IsEmpty() ? I.Q_Item_Nota.FindField("tipo_frete") : nullptr;
    I.Q_Frete.Close();
    I.Q_Frete.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    // Bound even when no freight type is found, so the previous note's type does not remain in the
    // parameter.
    I.Q_Frete.ParamByName("TIPO_FRETE").SetAsString(tipo ? tipo->AsString() : "");
    I.Q_Frete.Open();
}

// Opens the parameters and the freight as well as the weight, so a page that calls this need not
// call AbreParametros itself.
void Nota::AbreTotais()
{
    AbreParametros();
    I.Q_PesoNota.Close();
    I.Q_PesoNota.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Numero("SEQUENCIAL_NOTA_SAIDA"));
    I.Q_PesoNota.Open();
}

std::string Nota::CaixaFrete() const
{
    // The freight is shown if the company's parameter is not zero or the note's freight row is of
    // type 1. With parameter 0, type 2 prints 0,00 and type 1 prints the note's FRETE.
    if (F.Q_Parametros.FieldByName("imprime_frete_nota").AsFloat() == 0 &&
        !(I.Q_Frete.Active() && I.Q_Frete.FieldByName("tipo_frete").AsFloat() == 1))
        return "0,00";
    return FormatFloat("###,###,##0.00", Numero("FRETE"));
}

std::string Nota::EspecieVolumes() const
{
    // Looks at the item query's current row, not at a sum over the items: a quantity of 1 gives
    // the note's own ESPECIE_VOLUMES, a quantity of 2 gives DIVERSOS.
    return I.Q_Item_Nota.FieldByName("QUANTIDADE").AsFloat() <= 1 ? Texto("ESPECIE_VOLUMES") : "DIVERSOS";
}

std::string Nota::LinhaSelo() const
{
    return F.Q_Parametros.FieldByName("utiliza_selo_fiscal").AsFloat() == 1 ? kSeloFiscal + Texto("SELO_FISCAL")
                                                                            : std::string();
}

std::string Nota::CnpjCliente() const
{
    return KitImpressao::MascaraCPFCNPJ(Texto("CGC_CLIENTE"), Texto("TIPO_PESSOA"));
}

std::string Nota::CnpjDestinatario() const
{
    // InscricaoDestinatario tests the same person type, so a note of type E gets the zeroed number
    // and ISENTO together. Change the two conditions as a pair.
    return Texto("TIPO_PESSOA") == "E" ? "00.000.000/0000-00" : CnpjCliente();
}

std::string Nota::InscricaoDestinatario() const
{
    return Texto("TIPO_PESSOA") == "E" ? "ISENTO" : Texto("INSCRICAO_ESTADUAL_CLIENTE");
}

std::string Nota::NaturezaPontuada() const
{
    // Trimmed first so that a leading blank does not take the place of the first digit: 5102
    // becomes 5.102.
    const std::string natureza = Trim(Texto("CODIGO_NATUREZA_OPERACAO"));
    return KitImpressao::Copy(natureza, 1, 1) + "." + KitImpressao::Copy(natureza, 2, 15);
}

void Nota::ImprimeCampos(std::initializer_list<Campo> Campos) const
{
    for (const Campo& c : Campos) P.Imp(c.linha, c.coluna, Texto(c.nome));
}

// One set of columns serves both lines, and the two ICMS-ST boxes print 0,00 whatever the note
// holds.
void Nota::CaixasTotais(int Linha1, int Linha2, const std::array<int, 5>& Colunas) const
{
    CaixasTotais(Linha1, Colunas, Linha2, Colunas, false);
}

// Value i of a line goes to column i of that line's array, so the order of the values below is the
// order of the boxes. The freight box comes from CaixaFrete, so AbreParametros must have run for
// this note.
void Nota::CaixasTotais(int Linha1, const std::array<int, 5>& Colunas1, int Linha2, const std::array<int, 5>& Colunas2,
                        bool SubstituicaoTributaria) const
{
    const auto dinheiro = [this](const char* Campo) { return FormatFloat("###,###,##0.00", Numero(Campo)); };
    const auto st = [&](const char* Campo) { return SubstituicaoTributaria ? dinheiro(Campo) : std::string("0,00"); };
    const std::array<std::string, 5> primeira{dinheiro("BASE_ICMS"), dinheiro("IMPOSTO_ICMS"),
                                              st("BASE_ICMS_SUBSTITUICAO"), st("IMPOSTO_ICMS_SUBSTITUICAO"),
                                              dinheiro("TOTAL_PRODUTOS")};
    const std::array<std::string, 5> segunda{CaixaFrete(), "0,00", dinheiro("DESPESAS_ACESSORIAS"),
                                             dinheiro("VALOR_TOTAL_IPI"), dinheiro("VALOR_TOTAL")};
    for (std::size_t i = 0; i < primeira.size(); ++i) {
        P.Imp(Linha1, Colunas1[i], primeira[i]);
        P.Imp(Linha2, Colunas2[i], segunda[i]);
    }
}

// Sixty-six lines at six to the inch make an 11-inch page. Executa applies the geometry it is
// given before it opens the job.
void Formulario160(TRDprint& P)
{
    P.TamanhoQteLinhas = 66;
    P.TamanhoQteColunas = 160;
    P.TamanhoQteLPP = platform::print::Seis;
    P.FonteTamanhoPadrao = platform::print::S20cpp;
    P.UsaGerenciadorImpr = true;
}

std::string Nota::CnpjTransportadora() const
{
    return KitImpressao::MascaraCNPJTransportadora(Texto("CGC_TRANSPORTADORA"));
}

std::string Nota::InscricaoEstadual() const
{
    return KitImpressao::InscricaoFormatada(Texto("INSCRICAO_ESTADUAL_CLIENTE"), Texto("TIPO_PESSOA"), Texto("UF_CLIENTE"));
}

// Keeps the hours and minutes of the server's time: 14:05:09 becomes 14:05.
std::string Nota::HoraSaida() { return LeftStr(TimeToStr(U_TALVO::DataHoraServidor()), 5); }

std::vector<double> ListaIds(const std::string& Clausula)
{
    std::vector<double> ids;
    if (Clausula.empty())
        throw std::invalid_argument(kListaVazia);
    // Blanks are refused too: 12,15 is accepted, but the same list with a space after the comma
    // raises an error.
    if (Clausula.find_first_not_of("0123456789,") != std::string::npos)
        throw std::invalid_argument(kListaInvalida + Clausula);
    // Empty parts are skipped, so 12,,15 gives 12 and 15.
    for (const std::string& parte : Split(Clausula, ",")) {
        if (!parte.empty())
            ids.push_back(StrToFloat(parte));
    }
    // Reached by a text of commas alone, which passes the character test but holds no number.
    if (ids.empty())
        throw std::invalid_argument(kListaInvalida + Clausula);
    return ids;
}

namespace {

// Sets the note query.
void SelecionaNotas(TF_Nota_Faturada& F, const Variante& V)
{
    Query& Q = F.Q_Imprime_Nota;
    Q.Close();
    Q.SQL().Clear();
    // The key list uses the form's own statement. The other branch appends a filter that begins
    // with AND, so the variant's statement must already have its WHERE clause.
    if (V.selecao == SelecaoNotas::ListaChave) {
        Q.SQL().SetText(F.sql_impressao);
        Q.SQL().Add(kFiltroChave);
    } else {
        // A bad list raises here, before Executa opens a print job, so there is no job to cancel.
        const std::vector<double> ids = ListaIds(F.clausula_in);
        Q.SQL().SetText(V.sql_proprio);
        std::string filtro = " AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (";
        // One parameter for each id: the list 12,15 becomes IN (:ID_0, :ID_1).
        for (std::size_t i = 0; i < ids.size(); ++i)
            filtro += (i ? ", :ID_" : ":ID_") + std::to_string(i);
        Q.SQL().Add(filtro + ")");
        // The parameters exist only once the finished filter is part of the statement, so the
        // values are bound in a second pass.
        for (std::size_t i = 0; i < ids.size(); ++i)
            Q.ParamByName("ID_" + std::to_string(i)).SetAsFloat(ids[i]);
    }
    Q.SQL().Add(kOrdemNotas);
    Q.Open();
    Q.First();
}

void AbreJob(TRDprint& P, const Variante& V)
{
    P.Abrir();
    // The answer is ignored here, so a declined set-up still prints.
    if (V.confirmacao == Confirmacao::SetupIgnorado)
        P.Setup();
    // Executa calls this outside its try block, so the opened job has to be cancelled here before
    // the exception leaves.
    if (V.confirmacao == Confirmacao::SetupExigido && !P.Setup()) {
        P.Cancelar();
        throw platform::ui::EAbort();
    }
}

void Atualiza(Nota& N)
{
    // The category statement takes two parameters more than the plain one. They are passed as
    // variants so that a null series or species stays null.
    const bool categoria = N.V.atualizacao == Atualizacao::Categoria;
    Query& A = categoria ? N.I.Q_Atualiza_NotaC : N.I.Q_Atualiza_Nota;
    if (categoria) {
        A.ParamByName("serie").SetValue(N.Q().FieldByName("SERIE_CATEGORIA").AsVariant());
        A.ParamByName("especie").SetValue(N.Q().FieldByName("ESPECIE_CATEGORIA").AsVariant());
    }
    // The running number must still be this note's own, so this has to come before ImprimeNota
    // advances it. The commit is also left to ImprimeNota.
    A.ParamByName("nota").SetAsFloat(N.F.numero_nota_inicial);
    A.ParamByName("empresa").SetAsFloat(N.Numero("codigo_empresa"));
    A.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("sequencial_pedido"));
    A.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("sequencial_nota_saida"));
    A.ExecSQL();
}

}

// Binds the running form number, so it has to be called before that number is advanced for the
// next note. It does not open or commit a transaction itself.
void AtualizaTitulo(Nota& N)
{
    Query& A = N.I.Q_Atualiza_Titulo;
    A.ParamByName("nota").SetAsFloat(N.F.numero_nota_inicial);
    A.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("sequencial_pedido"));
    A.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("sequencial_nota_saida"));
    A.ExecSQL();
}

namespace {

// A note printed under its own number, or under the caller's where forms are controlled.
void ImprimeComNumeroDaNota(Nota& N, const Pagina& Imprime)
{
    // The caller's number counts only if the variant allows it and the form controls its
    // numbering; otherwise the note's NOTA_SAIDA is used.
    const bool controlado = N.V.numero_controlado && N.F.controla_formulario != 0;
    if (!controlado)
        N.F.numero_nota_inicial = N.Numero("NOTA_SAIDA");
    Imprime(N);
    if (N.V.atualizacao == Atualizacao::Serie && N.Texto("SITUACAO") != "I")
        AtualizaSerie(N);
    // Advanced after the page, so a first note printed as 500 is followed by 501, and a page that
    // fails does not use up a number.
    if (controlado)
        N.F.numero_nota_inicial += 1;
}

// One note: its number, its page and its update, in a transaction of its own when it is numbered here.
void ImprimeNota(Nota& N, const Pagina& Imprime)
{
    platform::db::Database& banco = DataModule_Library->Database1;
    if (N.V.numero_da_nota) {
        ImprimeComNumeroDaNota(N, Imprime);
        return;
    }
    const bool controlado = N.F.controla_formulario != 0;
    // The page goes out under the caller's number, and no update is written on this path.
    if (N.V.atualiza_antes && N.V.antes_sem_controle && controlado) {
        Imprime(N);
        N.F.numero_nota_inicial += 1;
        return;
    }
    // A reprint keeps its stored number: nothing is drawn from the sequence and nothing is
    // updated.
    if (N.V.atualiza_antes && N.Texto("SITUACAO") == "I") {
        N.F.numero_nota_inicial = N.Numero("NOTA_SAIDA");
        Imprime(N);
        return;
    }
    if (N.F.controla_formulario == 0) {
        // Numbered before its page, a note joins a transaction the caller has open.
        if (!(N.V.atualiza_antes && banco.InTransaction()))
            banco.StartTransaction();
        // Drawn inside the transaction so that the lock on the sequence lasts until the number is
        // committed or rolled back.
        const double proxima = KitImpressao::ProximoNumeroFormulario(N.Numero("CODIGO_EMPRESA"));
        N.F.numero_nota_inicial = N.V.seis_digitos ? KitImpressao::RegraSeisDigitos(proxima) : proxima;
    }
    if (N.V.atualiza_antes) {
        // The number is committed before the page, so the lock is not held while printing. If the
        // note joined the caller's transaction, this commit ends that one too.
        Atualiza(N);
        if (banco.InTransaction())
            banco.Commit();
        Imprime(N);
        if (N.F.controla_formulario > 0)
            N.F.numero_nota_inicial += 1;
        return;
    }
    // In this order the page comes before the update, so if it fails Executa can roll back the
    // drawn number.
    Imprime(N);
    // A preview, or a note already printed, leaves before the update and before the running number
    // is advanced.
    if (N.V.so_primeira_impressao && (N.P.OpcoesPreview.Preview || N.Texto("SITUACAO") == "I")) {
        // Nothing written: the lock on the sequence goes with the transaction.
        if (banco.InTransaction())
            banco.Rollback();
        return;
    }
    Atualiza(N);
    if (banco.InTransaction())
        banco.Commit();
    if (N.F.controla_formulario > 0)
        N.F.numero_nota_inicial += 1;
}

// The columns a printed note's update writes, by table, and the note's rows in each.
struct ColunasMarcadas {
    const char* tabela;
    // Separated by a comma and one blank, because DesfazMarcas splits on exactly that. The order
    // is also the order in which the saved values are kept.
    const char* colunas;
    // Its parameter must be one of the three that SetaChaves fills.
    const char* filtro;
};

// Has to keep pace with the update statements: a column they write that is not listed here would
// keep its new value after a refused job.
constexpr ColunasMarcadas kMarcas[] = {
    {"TALVO_MAT.NOTA_SAIDA", "SITUACAO, SERIE, ESPECIE, NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"},
    {"TALVO_VEN.PEDIDO", "DATA_IMPRESSAO_NOTA", "SEQUENCIAL_PEDIDO = :sequencial_pedido"},
    {"TALVO_FIN.TITULO_RECEBER", "NUMERO_TITULO", "SEQUENCIAL_PEDIDO = :sequencial_pedido"},
    {"TALVO_VEN.CONTA_CORRENTE_ENTIDADE", "DOCUMENTO", "SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"},
    {"TALVO_MAT.NOTA_SAIDA_SEQUENCIA", "SEQUENCIA_NOTA", "CODIGO_EMPRESA = :empresa"},
};

// A row as it stood before the note's marks: its table, its rowid and its marked columns.
struct LinhaAnterior {
    // Points into the constant table kMarcas, so it stays valid when rows are copied from a note's
    // list to the job's.
    const ColunasMarcadas* marca;
    platform::text::Variant rowid;
    // Value i belongs to column i of the table's column list.
    std::vector<platform::text::Variant> valores;
};
using Marcas = std::vector<LinhaAnterior>;

void SetaChaves(Query& Q, const Nota& N)
{
    const std::pair<const char*, const char*> chaves[] = {{"sequencial_nota_saida", "SEQUENCIAL_NOTA_SAIDA"},
                                                         {"sequencial_pedido", "SEQUENCIAL_PEDIDO"},
                                                         {"empresa", "CODIGO_EMPRESA"}};
    for (const auto& [parametro, campo] : chaves) {
        // A filter uses just one of the keys, so those the statement lacks are passed over.
        if (Q.Params().FindParam(parametro))
            Q.ParamByName(parametro).SetAsFloat(N.Numero(campo));
    }
}

// The rows the note's print will mark, read before it prints.
void GuardaMarcas(const Nota& N, Marcas& M)
{
    for (const ColunasMarcadas& marca : kMarcas) {
        Query Q("Q_Marcas", "Data_Base");
        Q.SQL().Add(std::string("SELECT ROWID, ") + marca.colunas + " FROM " + marca.tabela + " WHERE " + marca.filtro);
        SetaChaves(Q, N);
        // A filter may match several rows, such as the titles of one order; each is kept apart by
        // its ROWID.
        for (Q.Open(); !Q.Eof(); Q.Next()) {
            LinhaAnterior linha{&marca, Q.Fields()[0].AsVariant(), {}};
            // Field 0 is the ROWID, so the columns start at 1: for NOTA_SAIDA, fields 1 to 4
            // become values 0 to 3.
            for (int i = 1; i < Q.FieldCount(); ++i) linha.valores.push_back(Q.Fields()[i].AsVariant());
            M.push_back(std::move(linha));
        }
    }
}

// Puts back what the marks of a job the printer never accepted had written, the last note first.
void DesfazMarcas(const Marcas& M)
{
    platform::db::Transaction transacao(DataModule_Library->Database1);
    // Two notes may have marked the same row, such as the company's sequence. If it was saved as
    // 100 before the first note and 101 before the second, going backwards writes 101 and then
    // 100, the value from before the job.
    for (auto linha = M.rbegin(); linha != M.rend(); ++linha) {
        const std::vector<std::string> colunas = Split(linha->marca->colunas, ", ");
        std::string sets;
        // Builds a list such as SITUACAO = :V_0, SERIE = :V_1, with the numbers matching the
        // positions of the saved values.
        for (std::size_t i = 0; i < colunas.size(); ++i)
            sets += (i ? ", " : "") + colunas[i] + " = :V_" + std::to_string(i);
        Query Q("Q_DesfazMarcas", "Data_Base");
        Q.SQL().Add(std::string("UPDATE ") + linha->marca->tabela + " SET " + sets + " WHERE ROWID = :R");
        for (std::size_t i = 0; i < colunas.size(); ++i) Q.ParamByName("V_" + std::to_string(i)).SetValue(linha->valores[i]);
        Q.ParamByName("R").SetValue(linha->rowid);
        Q.ExecSQL();
    }
    transacao.Commit();
}

// Hands the job to the printer; notes it refused get their marks undone.
void Fecha(TRDprint& P, const Marcas& M)
{
    try {
        P.Fechar();
    } catch (...) {
        // The marks were committed note by note before the job closed, so a rollback can no longer
        // remove them and the old values must be written back.
        DesfazMarcas(M);
        // Passed on so that the caller still learns that the job was refused.
        throw;
    }
}

}

void AtualizaSerie(Nota& N)
{
    Query parametros("Q_ParametrosSerie", "Data_Base");
    parametros.SQL().Add("SELECT CONTROLA_NUMERACAO_NOTA, SERIE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :empresa");
    parametros.ParamByName("empresa").SetAsFloat(N.Numero("CODIGO_EMPRESA"));
    parametros.Open();
    // A company that controls its numbering gives its own series; otherwise the note gets series
    // 1.
    const bool controla = parametros.FieldByName("CONTROLA_NUMERACAO_NOTA").AsFloat() != 0;
    Query atualiza("Q_AtualizaSerie", "Data_Base");
    // The block commits itself, so the caller needs no transaction, and a failure later in the run
    // does not roll this change back.
    atualiza.SQL().AddStrings({"BEGIN",
                               "  UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'I', SERIE = :serie"
                               "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida;",
                               "  UPDATE TALVO_VEN.PEDIDO SET DATA_IMPRESSAO_NOTA = SYSDATE"
                               "   WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido;",
                               "  COMMIT;", "END;"});
    atualiza.ParamByName("serie").SetAsString(controla ? parametros.FieldByName("SERIE").AsString() : "1");
    atualiza.ParamByName("sequencial_nota_saida").SetAsFloat(N.Numero("SEQUENCIAL_NOTA_SAIDA"));
    atualiza.ParamByName("sequencial_pedido").SetAsFloat(N.Numero("SEQUENCIAL_PEDIDO"));
    atualiza.ExecSQL();
}

void Executa(void* VariavelFormulario, TRDprint TNotaFaturadaImpressao::*Componente, const Variante& V,
             const Geometria& Pagina_, const Pagina& Imprime, const AntesDoJob& Antes)
{
    // The argument is the address of the form variable, not the form itself, hence the double
    // pointer; neither level may be null.
    TF_Nota_Faturada& F = **static_cast<TF_Nota_Faturada**>(VariavelFormulario);
    TNotaFaturadaImpressao& I = U_Nota_Faturada_Impressao::Impressao(F);
    TRDprint& P = I.*Componente;
    const platform::text::Variant calculo = U_TALVO::LeConfiguracao("calculo_faturamento");
    const std::string calculo_faturamento = calculo.IsNull() ? std::string() : calculo.AsString();
    // Asked before the notes are selected or a job is opened, so declining leaves nothing to
    // close.
    if (V.confirmacao == Confirmacao::Dialogo && !I.PrintDialog1.Execute())
        return;
    Pagina_(P);
    SelecionaNotas(F, V);
    platform::db::Database& banco = DataModule_Library->Database1;
    // Holds the saved rows of the notes finished in the current job, which are the ones Fecha must
    // restore if the printer refuses it.
    Marcas job;
    int impressas = 0;
    if (V.escopo == EscopoJob::PorExecucao)
        AbreJob(P, V);
    for (bool primeira = true; !F.Q_Imprime_Nota.Eof(); F.Q_Imprime_Nota.Next(), primeira = false) {
        Nota n{F, I, P, V, calculo_faturamento};
        if (V.escopo == EscopoJob::PorNota) {
            // Runs before the job is opened, while the note is already the current row.
            if (Antes)
                Antes(n);
            AbreJob(P, V);
            // The previous note's job was accepted, so its marks must stand; keeping them here
            // would undo them if this job were refused.
            job.clear();
        } else if (!primeira) {
            // In a shared job the break comes between notes, so the first one starts on the page
            // the job opened with.
            P.Novapagina();
        }
        // Marks where this note's pages begin, so that a failure can drop them and keep those of
        // the notes before it.
        P.MarcaNota();
        // Kept apart from the job's list until the note succeeds, so a failed note's rows are not
        // among those Fecha restores.
        Marcas nota;
        try {
            // Inside the try block, so a failed read also closes or cancels the job.
            GuardaMarcas(n, nota);
            ImprimeNota(n, Imprime);
        } catch (...) {
            // A page that fails after its note was numbered keeps the number its note took.
            if (banco.InTransaction())
                banco.Rollback();
            F.Q_Imprime_Nota.Close();
            // The notes finished before it go to paper (or the preview); a run that finished none
            // shows nothing.
            if (V.escopo == EscopoJob::PorExecucao && impressas > 0) {
                P.DescartaDesdeMarca();
                Fecha(P, job);
            } else {
                P.Cancelar();
            }
            throw;
        }
        ++impressas;
        // Added before the job is closed, so that a refused single-note job restores this note
        // too. Appending keeps the print order that DesfazMarcas walks backwards.
        job.insert(job.end(), nota.begin(), nota.end());
        if (V.escopo == EscopoJob::PorNota)
            Fecha(P, job);
    }
    F.Q_Imprime_Nota.Close();
    // Jobs opened for one note were already closed inside the loop.
    if (V.escopo == EscopoJob::PorExecucao)
        Fecha(P, job);
}

}
