/* The INT 21h hook of MEMFAULT.COM (test-only): at the first resize of a
 * memory block to FFFFh paragraphs (the way NUBO takes its memory back after
 * a command) it either damages that block's arena header for the time of
 * the call, so that MS-DOS itself finds the chain destroyed, or answers with
 * the error in memoryFaultRefusal without asking MS-DOS. Afterwards every
 * call passes through. */
        .code16
        .section .text
        .globl  memoryFaultHook, memoryFaultFound, memoryFaultRefusal
memoryFaultHook:
        cmpb    $0x4a, %ah
        jne     .Lpass
        cmpw    $0xffff, %bx
        jne     .Lpass
        cmpb    $0, %cs:done
        jne     .Lpass
        movb    $1, %cs:done
        cmpw    $0, %cs:memoryFaultRefusal
        jne     .Lrefuse

        pushw   %ds                     /* the header's signature byte at (ES-1):0 */
        pushw   %ax
        movw    %es, %ax
        decw    %ax
        movw    %ax, %ds
        movb    0, %al
        movb    %al, %cs:signature
        movb    $0x58, 0                /* neither 'M' nor 'Z' */
        popw    %ax
        popw    %ds
        pushfw
        lcallw  *%cs:memoryFaultFound
        pushfw
        pushw   %ds
        pushw   %dx
        movw    %es, %dx
        decw    %dx
        movw    %dx, %ds
        movb    %cs:signature, %dl
        movb    %dl, 0
        popw    %dx
        popw    %ds
        popfw
        sti
        lretw   $2                      /* with MS-DOS's flags, not the caller's */

.Lrefuse:
        movw    %cs:memoryFaultRefusal, %ax
        xorw    %bx, %bx
        sti
        stc
        lretw   $2

.Lpass:
        ljmpw   *%cs:memoryFaultFound

memoryFaultFound:       .long 0
memoryFaultRefusal:     .word 0
done:                   .byte 0
signature:              .byte 0
        .section .note.GNU-stack,"",@progbits
