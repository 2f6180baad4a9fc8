#include "hostdb/HostDb.h"

// The database files the build wrote (hostdb_image), linked in byte for byte: the object is
// rebuilt whenever an image changes, so it cannot lag behind the schema or the demo scripts.
#define HOSTDB_IMAGE(name, file)                                                                   \
    asm(".section .rodata.hostdb_images, \"a\"\n.balign 64\n.globl " #name "\n.hidden " #name "\n" #name \
        ":\n.incbin \"" file "\"\n.globl " #name "_end\n.hidden " #name "_end\n" #name "_end:\n.previous\n"); \
    extern "C" __attribute__((visibility("hidden"))) const char name[];                            \
    extern "C" __attribute__((visibility("hidden"))) const char name##_end[];

HOSTDB_IMAGE(hostdb_schema_image, "schema.db")
HOSTDB_IMAGE(hostdb_demo_image, "demo.db")
HOSTDB_IMAGE(hostdb_demo_stamp, "demo.stamp")
HOSTDB_IMAGE(hostdb_host_demo_image, "demo-host.db")
HOSTDB_IMAGE(hostdb_host_demo_stamp, "demo-host.stamp")

namespace hostdb {

namespace {

std::string_view Between(const char* begin, const char* end)
{
    return {begin, static_cast<std::size_t>(end - begin)};
}

}

std::string_view SchemaImage()
{
    return Between(hostdb_schema_image, hostdb_schema_image_end);
}

std::vector<DemoImage> BuiltDemoImages()
{
    return {{Between(hostdb_demo_image, hostdb_demo_image_end), Between(hostdb_demo_stamp, hostdb_demo_stamp_end)},
            {Between(hostdb_host_demo_image, hostdb_host_demo_image_end),
             Between(hostdb_host_demo_stamp, hostdb_host_demo_stamp_end)}};
}

}
