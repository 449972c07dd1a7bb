"""Prints what Python's email module reads from a mail message (file argv[1]), one item per
line, every text as a JSON string: the header names in order, To, the decoded Subject, then
each leaf part: its type, charset, disposition, file name and content (text decoded, other
parts as hexadecimal bytes), and the parser's defects."""
import email
import email.header
import json
import sys

with open(sys.argv[1], "rb") as f:
    message = email.message_from_bytes(f.read())

q = lambda text: json.dumps(text)
print("headers", q(" ".join(message.keys())))
print("to", q(message.get("To", "")))
subject = str(email.header.make_header(email.header.decode_header(message.get("Subject", ""))))
print("subject", q(subject))
for part in message.walk():
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True)
    charset = part.get_content_charset()
    content = payload.decode(charset) if part.get_content_maintype() == "text" else payload.hex()
    print("part", part.get_content_type(), charset, part.get_content_disposition(),
          q(part.get_filename() or ""), q(content))
defects = [str(d) for p in message.walk() for d in p.defects]
print("defects", q(" ".join(defects)))
