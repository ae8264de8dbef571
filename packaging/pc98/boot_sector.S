/* The boot sector of the PC-98 release disk (BOOT98.BIN): a data disk that
 * holds no system. The BIOS loads it to 1FC0:0000 and jumps to it; it shows
 * the message of boot_message.txt (Shift-JIS, one screen line per line) on
 * the text screen and, after a key, restarts the machine so that it boots
 * from another disk. mformat -B puts the disk's own BPB into bytes 0Bh-3Dh. */
        .code16
        .section .text.boot, "ax"
        .globl  boot
boot:
        jmp     main
        nop
        .ascii  "NUBO    "              /* OEM name, bytes 03h-0Ah */
        .fill   0x3e - (. - boot), 1, 0 /* the BPB and extended BPB, by mformat */

        .set    VRAM_TEXT, 0xa000
        .set    VRAM_ATTRIBUTES, 0xa200
        .set    COLUMNS, 80
        .set    ROWS, 25
        .set    FIRST_CELL, (9 * COLUMNS + 4) * 2  /* row 9, column 4 */
        .set    WHITE, 0xe1                        /* white, shown */
main:
        ljmp    $0x1fc0, $loaded        /* whatever CS:IP the BIOS chose */
loaded:
        push    %cs
        pop     %ds
        cld
        movb    $0x0c, %ah              /* INT 18h AH=0Ch: text screen on */
        int     $0x18
        movb    $0x12, %ah              /* AH=12h: cursor off */
        int     $0x18

        /* Every cell a blank, every attribute white. */
        movw    $VRAM_ATTRIBUTES, %ax
        movw    %ax, %es
        xorw    %di, %di
        movw    $COLUMNS * ROWS, %cx
        movw    $WHITE, %ax
        rep stosw
        movw    $VRAM_TEXT, %ax
        movw    %ax, %es
        xorw    %di, %di
        movw    $COLUMNS * ROWS, %cx
        movw    $0x20, %ax
        rep stosw

        movw    $message, %si
        movw    $FIRST_CELL, %di
        movw    %di, %bx                /* the start of the current line */
next:
        lodsb
        testb   %al, %al
        jz      wait_key
        cmpb    $0x0a, %al
        jne     character
        addw    $COLUMNS * 2, %bx
        movw    %bx, %di
        jmp     next
character:
        cmpb    $0x81, %al              /* lead bytes: 81h-9Fh and E0h-FCh */
        jb      single
        cmpb    $0x9f, %al
        jbe     double
        cmpb    $0xe0, %al
        jb      single
double:
        /* Shift-JIS to the JIS row (less 20h, low byte) and cell (high byte);
         * the right half of the character is the same with bit 7 set. */
        movb    %al, %dl
        lodsb                           /* the trail byte */
        subb    $0x70, %dl
        cmpb    $0x9f - 0x70, %dl
        jbe     1f
        subb    $0x40, %dl
1:      shlb    %dl
        cmpb    $0x9f, %al
        jae     2f
        decb    %dl
        subb    $0x1f, %al
        cmpb    $0x7f - 0x1f, %al
        jbe     3f
        decb    %al
        jmp     3f
2:      subb    $0x7e, %al
3:      movb    %al, %ah
        movb    %dl, %al
        subb    $0x20, %al
        stosw
        orb     $0x80, %al
        stosw
        jmp     next
single:
        xorb    %ah, %ah
        stosw
        jmp     next

wait_key:
        xorb    %ah, %ah                /* INT 18h AH=00h: wait for a key */
        int     $0x18
        ljmp    $0xffff, $0x0000        /* restart: the BIOS boots again */

message:
        .incbin "boot_message.sjis"
        .byte   0
        .org    510
        .byte   0x55, 0xaa
        .org    1024
