/* Links NUBO.COM: one 64 KiB segment (tiny model), the image at 0100h behind
   the program segment prefix, then the zeroed data and the stack. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)
STACK_SIZE = 0x1000;
SECTIONS
{
  . = 0x100;
  .text   : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .init_array : {
      __init_array_start = .;
      KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*) SORT_BY_INIT_PRIORITY(.ctors.*)))
      KEEP(*(.init_array .ctors))
      __init_array_end = .;
  }
  .data   : { *(.data .data.*) }
  .bss (NOLOAD) : {
      __bss_start = .;
      *(.bss .bss.*) *(COMMON)
      __bss_end = .;
  }
  . = ALIGN(16);
  . = . + STACK_SIZE;
  __stack_top = .;
  __paras = (__stack_top + 15) / 16;
  ASSERT(__stack_top <= 0xFFF0, "image, data and stack exceed 64 KiB")
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}
