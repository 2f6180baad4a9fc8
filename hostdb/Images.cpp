#include "hostdb/HostDb.h"

// The database file the build wrote from the schema (hostdb_image), linked in byte for byte:
// the object is rebuilt whenever the image changes, so it cannot lag behind the schema.
asm(R"(
    .section .rodata.hostdb_images, "a"
    .balign 64
    .globl hostdb_schema_image
    .hidden hostdb_schema_image
hostdb_schema_image:
    .incbin "schema.db"
    .globl hostdb_schema_image_end
    .hidden hostdb_schema_image_end
hostdb_schema_image_end:
    .previous
)");

extern "C" {
__attribute__((visibility("hidden"))) extern const char hostdb_schema_image[];
__attribute__((visibility("hidden"))) extern const char hostdb_schema_image_end[];
}

namespace hostdb {

std::string_view SchemaImage()
{
    return {hostdb_schema_image, static_cast<std::size_t>(hostdb_schema_image_end - hostdb_schema_image)};
}

}
