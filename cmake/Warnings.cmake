# One warning set for every target of the project, kept at zero.
add_library(vn_warnings INTERFACE)
target_compile_options(vn_warnings INTERFACE
    -Wall -Wextra -Wformat=2 -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual
    -fstack-protector-strong)
target_compile_definitions(vn_warnings INTERFACE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
