// nubocheck's standard output and errors for the page: Module.nuboRun(args)
// runs one command line and gives {code, out, err}, each stream's bytes as the
// command wrote them, decoded from UTF-8 once. (emscripten's terminal device,
// which descriptors 1 and 2 are otherwise, takes each byte in a call of its
// own, drops NUL bytes and hands the text over a line at a time, keeping a
// last line without its LF for the next command.)
Module.nuboRun = (args) => {
    const written = Module.nuboWritten || (Module.nuboWritten = nuboCaptureOutput());
    written[1] = [];
    written[2] = [];
    const code = Module.callMain(args);
    return {code, out: nuboText(written[1]), err: nuboText(written[2])};
};

// Descriptors 1 and 2 opened again on a device that keeps what is written to
// each: the chunks, by descriptor.
function nuboCaptureOutput() {
    const written = {1: [], 2: []};
    const device = FS.makedev(64, 0);
    FS.registerDevice(device, {
        write: (stream, buffer, offset, length) => {
            written[stream.nuboDescriptor].push(buffer.slice(offset, offset + length));
            return length;
        },
    });
    FS.mkdev("/dev/nubo-output", device);
    for (const descriptor of [1, 2]) {
        FS.close(FS.streams[descriptor]);
        const stream = FS.open("/dev/nubo-output", 1 /* O_WRONLY */);  // the lowest free descriptor
        if (stream.fd !== descriptor) throw new Error("nubocheck's output: descriptor " + stream.fd);
        stream.nuboDescriptor = descriptor;
    }
    return written;
}

// The chunks' text: a character split between two writes is read whole.
function nuboText(chunks) {
    const decoder = new TextDecoder();
    return chunks.map((chunk) => decoder.decode(chunk, {stream: true})).join("") + decoder.decode();
}
