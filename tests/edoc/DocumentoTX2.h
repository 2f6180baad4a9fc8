#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// The manager's reading of a TX2 text and the national XML it builds from it: the fields of each
// block looked up without regard to case, the XML written from a declarative table per layout.
namespace edoc::testing {

// One block of a TX2 text: the fields between INCLUIR... and SALVAR..., and the blocks inside.
struct BlocoTX2 {
    std::string tipo;  // "ITEM", "COBRANCA", "PARTE=YA", "infNFe" ...; the document itself: empty
    std::vector<std::pair<std::string, std::string>> campos;
    std::vector<BlocoTX2> filhos;

    // The value of the field (its name matched without regard to case); empty when absent.
    std::string Valor(const std::string& nome) const;
};

// The first document of the text (from its INCLUIR... line to its SALVAR... line, the blocks
// that follow it up to the next document included).
BlocoTX2 LeTX2(const std::string& texto);

// The manager's refusal of a text: the field named, in the manager's words.
class CampoRecusado : public std::runtime_error {
public:
    CampoRecusado(std::string campo, const std::string& texto)
        : std::runtime_error(texto), campo_(std::move(campo))
    {
    }
    const std::string& Campo() const { return campo_; }

private:
    std::string campo_;
};

// An XML text and, for each of its lines, the TX2 field whose value it holds (empty for lines
// of no field), so that a schema error on a line names the field.
struct XmlGerado {
    std::string xml;
    std::vector<std::string> campoDaLinha;
};

// A line of its own (no newline in it) and a part built apart, at the end of the text.
void AcrescentaLinha(XmlGerado& saida, const std::string& linha, const std::string& campo = {});
void Acrescenta(XmlGerado& saida, const XmlGerado& parte);

// One row of a layout table:
//   "campo_ID"    an element holding the field's value (its tag is the name before "_")
//   "campo_ID!"   the same, required: a missing value refuses the text
//   "a_ID|b_ID"   the first of the names with a value
//   "tag=campo"   an element of its own tag holding the field's value
//   "@campo_ID"   an attribute of the element open
//   "tag{"        an element whose rows follow, written when one of them has a value
//   "tag!{"       the same, always written
//   "tag*TIPO{"   the element once per block of the type inside the current one ("tag*TIPO!{": at least one;
//                 "tag*/TIPO{": the blocks inside the document itself; ".*TIPO{": the rows without an element)
//   "({"          a sequence without an element: when one of its rows has a value, its required rows are due
//   "#nome"       a group the layout chooses by a field's value (see Escolhas)
//   "}"           the end of the element or sequence
using TabelaLeiaute = std::vector<const char*>;

// A group chosen by value: the table of the group the block's fields call for, and its tag.
struct Escolha {
    std::string tag;
    const TabelaLeiaute* tabela = nullptr;
};
using Escolhedor = Escolha (*)(const BlocoTX2& bloco);
struct Escolhas {
    std::vector<std::pair<std::string, Escolhedor>> grupos;
};

// The elements of the table built from the block, under a root element with the attributes
// given, in the layout's namespace. Refuses a required field without value.
XmlGerado GeraXml(const std::string& raiz, const std::vector<std::pair<std::string, std::string>>& atributos,
                  const TabelaLeiaute& tabela, const BlocoTX2& bloco, const Escolhas& escolhas = {});

// The errors of an XML text against the schema file, one "line: message" each; empty when valid.
struct ErroEsquema {
    int linha = 0;
    std::string mensagem;
};
std::vector<ErroEsquema> ValidaEsquema(const std::string& xml, const std::string& esquema);
// The same faults as one text, "line: message" a line, against a schema of the national folder
// ("nfe-4.00/procNFe_v4.00.xsd"); empty when the document is valid.
std::string ErrosDeEsquema(const std::string& xml, const std::string& esquemaNacional);

// The folder of the national schemas, fixed when the manager is built; throws when it is gone.
std::string PastaEsquemas();

// Refuses the XML when the schema finds a fault, naming the TX2 field of the faulty line.
void ConfereEsquema(const XmlGerado& gerado, const std::string& esquema, const std::string& documento);

// A protocol number as SEFAZ gives it: 1 (the state authoriser), the key's state code and year, and a
// sequence of ten digits, here the kind of event (a digit) and the key's document number.
std::string ProtocoloSefaz(const std::string& chave, char evento);

// A protocol's receipt time: the local time with its offset from UTC ("2026-12-01T10:15:00-04:00").
std::string DataHoraRecebimento();

// Text escaped for XML content and attributes.
std::string EscapaXml(const std::string& texto);

}
