/* Links BOOT98.BIN: the 1024-byte boot sector of a 2HD disk, at offset 0 of its segment. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(boot)
SECTIONS
{
  . = 0;
  .text : { KEEP(*(.text.boot)) }
  ASSERT(SIZEOF(.text) == 1024, "the boot sector is not 1024 bytes")
  /DISCARD/ : { *(*) }
}
